#include "colorchecker/polyfit.h"

namespace {

// The message callers have always been given for shapes that do not fit.
const char* const kShapeAssertion = "(src_x.rows>0)&&(src_y.rows>0)&&(src_x.cols==1)&&(src_y.cols==1) "
                                    "&&(dst.cols==1)&&(dst.rows==(order+1))&&(order>=1)";

} // namespace

void kvtPolyFit(cv::Mat& x, cv::Mat& y, cv::Mat& coeffs, int order)
{
    const bool shapesFit = x.rows > 0 && y.rows > 0 && x.cols == 1 && y.cols == 1 && coeffs.cols == 1
        && coeffs.rows == order + 1 && order >= 1;
    if (!shapesFit)
        CV_Error(cv::Error::StsAssert, kShapeAssertion);

    cv::Mat xs, ys;
    x.convertTo(xs, CV_32F);
    y.convertTo(ys, CV_32F);
    // Column k of the design matrix holds x^k.
    cv::Mat design(xs.rows, order + 1, CV_32F);
    for (int k = 0; k <= order; ++k) {
        cv::Mat column = design.col(k);
        cv::pow(xs, k, column);
    }
    const cv::Mat solution = (design.t() * design).inv(cv::DECOMP_LU) * design.t() * ys;
    solution.copyTo(coeffs);
}
