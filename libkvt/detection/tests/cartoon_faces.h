#pragma once

// Cartoon faces that the frontal Haar cascade takes for faces: a light oval
// under dark hair, brows, dark eyes, a nose shadow and a mouth, softened by a
// Gaussian blur of sigma 2 on a mid-grey 1920 x 1080 picture.

#include <opencv2/imgproc.hpp>

#include <vector>

inline void drawCartoonFace(cv::Mat& grey, cv::Point centre, int size)
{
    const auto at
        = [&](double dx, double dy) { return cv::Point(centre.x + int(dx * size), centre.y + int(dy * size)); };
    const auto len = [&](double a, double b) { return cv::Size(int(a * size), int(b * size)); };
    cv::ellipse(grey, at(0, -0.12), len(0.42, 0.50), 0, 180, 360, cv::Scalar(45), cv::FILLED); // hair
    cv::ellipse(grey, at(0, 0), len(0.36, 0.48), 0, 0, 360, cv::Scalar(200), cv::FILLED); // face
    for (int side : {-1, 1}) {
        cv::ellipse(grey, at(side * 0.15, -0.17), len(0.09, 0.025), 0, 0, 360, cv::Scalar(60), cv::FILLED); // brow
        cv::ellipse(grey, at(side * 0.15, -0.08), len(0.075, 0.045), 0, 0, 360, cv::Scalar(40), cv::FILLED); // eye
    }
    cv::ellipse(grey, at(0, 0.06), len(0.045, 0.11), 0, 0, 360, cv::Scalar(165), cv::FILLED); // nose shadow
    cv::ellipse(grey, at(0, 0.25), len(0.13, 0.04), 0, 0, 360, cv::Scalar(90), cv::FILLED); // mouth
}

struct CartoonFace {
    cv::Point centre;
    int size; // height of the face oval, pixels
};

inline const std::vector<CartoonFace>& cartoonFaces()
{
    static const std::vector<CartoonFace> faces = {{{400, 500}, 300}, {{1000, 420}, 220}, {{1550, 640}, 160}};
    return faces;
}

inline cv::Mat cartoonFacePicture()
{
    cv::Mat grey(1080, 1920, CV_8UC1, cv::Scalar(128));
    for (const CartoonFace& f : cartoonFaces())
        drawCartoonFace(grey, f.centre, f.size);
    cv::GaussianBlur(grey, grey, cv::Size(), 2);
    return grey;
}
