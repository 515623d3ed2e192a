/*
 * Batch driver entry point: returns whatever ZelkMain makes of the arguments.
 */
#include "batch/zelkmain.h"

int main(int argc, char** argv)
{
    return ZelkMain(argc, argv);
}
