/*
 * Computes the mean SSIM of two same-sized pictures per channel: local means, variances and
 * covariance come from an 11×11 Gaussian of sigma 1.5, they form a per-pixel SSIM map, and its
 * average is returned with one value per channel.
 */
#pragma once

// The textbook mean SSIM written plainly with OpenCV calls: the independent
// reference for the tests and the peer of the benchmark.
#include <opencv2/imgproc.hpp>

inline cv::Scalar textbookMssim(const cv::Mat& a, const cv::Mat& b)
{
    // The usual stabilisers (0.01·255)² and (0.03·255)², so the scores assume samples on a 0..255
    // scale.
    const cv::Scalar C1 = cv::Scalar::all(6.5025), C2 = cv::Scalar::all(58.5225);
    cv::Mat I1, I2;
    a.convertTo(I1, CV_32F);
    b.convertTo(I2, CV_32F);
    cv::Mat I1_2 = I1.mul(I1), I2_2 = I2.mul(I2), I1_I2 = I1.mul(I2);
    cv::Mat mu1, mu2;
    cv::GaussianBlur(I1, mu1, cv::Size(11, 11), 1.5);
    cv::GaussianBlur(I2, mu2, cv::Size(11, 11), 1.5);
    cv::Mat mu1_2 = mu1.mul(mu1), mu2_2 = mu2.mul(mu2), mu1_mu2 = mu1.mul(mu2);
    cv::Mat sigma1_2, sigma2_2, sigma12;
    cv::GaussianBlur(I1_2, sigma1_2, cv::Size(11, 11), 1.5);
    // Variance as the blurred square minus the squared blurred mean, E[x²] − μ².
    sigma1_2 -= mu1_2;
    cv::GaussianBlur(I2_2, sigma2_2, cv::Size(11, 11), 1.5);
    sigma2_2 -= mu2_2;
    cv::GaussianBlur(I1_I2, sigma12, cv::Size(11, 11), 1.5);
    sigma12 -= mu1_mu2;
    cv::Mat t1 = 2 * mu1_mu2 + C1, t2 = 2 * sigma12 + C2, t3 = t1.mul(t2);
    t1 = mu1_2 + mu2_2 + C1;
    t2 = sigma1_2 + sigma2_2 + C2;
    t1 = t1.mul(t2);
    cv::Mat map;
    cv::divide(t3, t1, map);
    return cv::mean(map);
}
