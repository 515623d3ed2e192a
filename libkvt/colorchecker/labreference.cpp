/*
 * Holds the reference L*a*b* table, the neutral-row codes, the single-patch type names and
 * patches, and two lookups on the table.
 */
#include "colorchecker/labreference.h"

#include <cmath>

// Each row is L*, a*, b* of one patch, indexed in chart order.
const float lab_GretagMacbeth[kColorCheckerPatches][3] = {
    {37.986f, 13.555f, 14.059f},  {65.711f, 18.130f, 17.810f},  {49.927f, -4.880f, -21.925f},
    {43.139f, -13.095f, 21.905f}, {55.112f, 8.844f, -25.399f},  {70.719f, -33.397f, -0.199f},
    {62.661f, 36.067f, 57.096f},  {40.020f, 10.410f, -45.964f}, {51.124f, 48.239f, 16.248f},
    {30.235f, 22.976f, -21.587f}, {72.532f, -23.709f, 57.255f}, {71.941f, 19.363f, 67.857f},
    {28.778f, 14.179f, -50.297f}, {55.261f, -38.342f, 31.370f}, {42.101f, 53.378f, 28.190f},
    {81.733f, 4.039f, 79.819f},   {51.935f, 49.986f, -14.574f}, {51.038f, -28.631f, -28.638f},
    {96.539f, -0.425f, 1.186f},   {81.257f, -0.638f, -0.335f},  {66.766f, -0.734f, -0.504f},
    {50.867f, -0.153f, -0.270f},  {35.656f, -0.421f, -1.231f},  {20.461f, -0.079f, -0.973f},
};

const uint8_t rgb_GretagMacbeth[kColorCheckerPatches][3] = {
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},    {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},    {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},    {0, 0, 0},
    {243, 243, 242}, {200, 200, 200}, {160, 160, 160}, {122, 122, 121}, {85, 85, 85}, {52, 52, 52},
};

// There is one name more than sfs_offset has entries, because the last type searches the neutral
// row and has no single patch.
const char* const sfsname[kSfsNeutralType + 1] = {"Dark Skin", "Light Skin", "Sky", "Foliage(Green)", "Gray(White)"};

// Each of the types 0 to 3 uses the patch of the same index.
const int sfs_offset[kSfsNeutralType] = {0, 1, 2, 3};

// Copies one row of lab_GretagMacbeth and returns 1 on success.
int kvtGetCabValues(int index, float& L, float& a, float& b)
{
    if (index < 0 || index >= kColorCheckerPatches)
        return 0;
    L = lab_GretagMacbeth[index][0];
    a = lab_GretagMacbeth[index][1];
    b = lab_GretagMacbeth[index][2];
    return 1;
}

float COLOR_CF(const float* lab)
{
    // L* is ignored; a* = 3, b* = 4 gives 5.
    return std::sqrt(lab[1] * lab[1] + lab[2] * lab[2]);
}
