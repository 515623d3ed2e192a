/*
 * Describes and prints OpenCV matrices of any depth. The depth switches map each depth to its bit
 * width, its integer maximum or its element type. printfMat reads every value through
 * getMatElement, which widens it to double, and prints floating depths with two decimals and
 * integer depths as int.
 */
#include "kvt/matutil.h"

int getMatBpp(const cv::Mat& mat)
{
    switch (mat.depth()) {
    case CV_8U:
    case CV_8S: return 8;
    case CV_16U:
    case CV_16S:
    case CV_16F: return 16;
    case CV_32S:
    case CV_32F: return 32;
    default: return 64; // CV_64F, the only depth left
    }
}

int getMatMax(const cv::Mat& mat)
{
    switch (mat.depth()) {
    case CV_8U:
    case CV_8S: return 255;
    case CV_16U:
    case CV_16S: return 65535;
    default: return 0;
    }
}

std::string getMatTypeString(const cv::Mat& mat)
{
    static const char* const names[] = {"8U(unsigned char)", "8S(char)",   "16U(unsigned short)", "16S(short)",
                                        "32S(int)",          "32F(float)", "64F(double)",         "16F(half)"};
    // The names are indexed by depth value in OpenCV's order, CV_8U (0) through CV_16F (7).
    return std::string(names[mat.depth()]) + "C" + std::to_string(mat.channels());
}

double getMatElement(const cv::Mat& mat, int row, int col, int channel)
{
    // Channels are interleaved within a row, so column 2, channel 1 of a 3-channel matrix is
    // element 7.
    const int index = col * mat.channels() + channel;
    switch (mat.depth()) {
    case CV_8U: return mat.ptr<uint8_t>(row)[index];
    case CV_8S: return mat.ptr<int8_t>(row)[index];
    case CV_16U: return mat.ptr<uint16_t>(row)[index];
    case CV_16S: return mat.ptr<int16_t>(row)[index];
    case CV_32S: return mat.ptr<int32_t>(row)[index];
    case CV_32F: return mat.ptr<float>(row)[index];
    case CV_64F: return mat.ptr<double>(row)[index];
    // The only depth left after the cases above is CV_16F, which is read as half and widened.
    default: return float(mat.ptr<cv::float16_t>(row)[index]);
    }
}

int printfMat(const cv::Mat& mat, FILE* fp)
{
    // A null file or a matrix of more than two dimensions writes nothing and returns 0.
    if (!fp || mat.dims > 2)
        return 0;
    const bool floating = mat.depth() == CV_32F || mat.depth() == CV_64F || mat.depth() == CV_16F;
    std::fprintf(fp, "Mat is %dx%d:\n", mat.rows, mat.cols);
    for (int r = 0; r < mat.rows; ++r) {
        std::fprintf(fp, "row %d: ", r);
        for (int c = 0; c < mat.cols; ++c) {
            // Channels of one element are separated by '/' and elements by a comma and a tab.
            for (int ch = 0; ch < mat.channels(); ++ch) {
                const double v = getMatElement(mat, r, c, ch);
                if (floating)
                    std::fprintf(fp, "%.2f/", v);
                else
                    std::fprintf(fp, "%d/", int(v)); // integer depths fit in int
            }
            std::fprintf(fp, ",\t");
        }
        std::fprintf(fp, "\n");
    }
    return mat.rows;
}
