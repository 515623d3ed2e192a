#include "batch/measurement.h"

#include "distortion/lca.h"

void runMeasurement(const Measurement& m, Report& report)
{
    FILE* out = report.out();
    switch (m.test) {
    case kTestLca: {
        KvtLCA lca;
        if (kvtCheckLCA(m.picture, &lca))
            std::fprintf(out, "LCA: maxD=%f, meanD=%f\n", lca.maxD, lca.meanD);
        break;
    }
    case kTestNothing: break;
    default: std::fprintf(out, "%dx%d\n", m.picture.cols, m.picture.rows);
    }
}
