#pragma once

#include <QImage>
#include <QSize>

#include <opencv2/core.hpp>

#include <functional>

// The picture a panel draws, at the size it is shown.
//
// Copies: the full-size picture handed in is held by reference (QImage's
// implicit sharing, or the matrix that wrapPixels keeps alive), never
// copied; besides it the class keeps exactly one picture scaled to the
// shown size. That one is made when the picture is first drawn at a new
// size, from the full-size 8-bit pixels themselves (or from what they are
// made from, before they are: see the second setSource), by an area average
// over whole blocks and an interpolation of what is left to shrink (less
// than twice), and made again only when the picture or the size changes;
// an opaque picture's scaled copy is kept in the screen's four bytes a
// pixel, so that painting it converts nothing. A picture in a format
// without plain 8-bit channels is converted for the scaling alone, and the
// conversion is dropped at once.
//
// Memory: the next picture at the same shown size is scaled into the memory
// of the last one (and of the steps between), unless something else still
// holds that picture: on a virtual machine, faulting in fresh pages costs
// more than the scaling itself.
class ShownPicture {
public:
    // Takes the full-size picture; the scaled one is kept when it is the
    // same picture.
    void setSource(const QImage& source);
    // Takes a full-size picture of `size` in 8-bit BGR (Format_BGR888) that
    // `make` makes only when its pixels are first read, and a way to have
    // the averages of its whole side x side blocks without it, as
    // kvtAverageBlocks gives them (an empty matrix where it cannot, or where
    // making the picture costs less): a large picture is then first shown
    // without being made.
    void setSource(QSize size, std::function<QImage()> make, std::function<cv::Mat(int side)> blocks);
    // No picture any more, but the last one stays on screen as it was
    // shown, until another is taken.
    void dropSource();
    // The full-size picture, made now when it was not yet.
    const QImage& source();
    QSize sourceSize() const { return mSourceSize; }

    // The size it is shown at; the source's own size shows it unscaled.
    void setShownSize(QSize size) { mShownSize = size; }
    QSize shownSize() const { return mShownSize; }

    // The picture at the shown size; null when there is none.
    const QImage& shown();

    // Replaces the source by a picture of its size and layout that `make`
    // makes only when its pixels are first read, given as its pixels
    // already scaled to the shown size (by scaledPixels, in the source's own
    // layout), made by the caller from something cheaper; false, and nothing
    // changes, at any other size or layout.
    bool replaceScaled(const cv::Mat& scaled, std::function<QImage()> make);

private:
    // The scaled pixels, in the source's layout, as the screen's picture,
    // in the memory of the last one when nothing else holds it.
    void takeScaled(const cv::Mat& scaled, QImage::Format format);
    // The scaled picture no longer shows the source.
    void dropScaled();
    // The shown picture made from the source's block averages; false when
    // they cannot be had.
    bool scaleFromBlocks(cv::Size size);

    QImage mSource;
    QSize mSourceSize {0, 0};
    QImage::Format mSourceFormat = QImage::Format_Invalid;
    // Until the source is made.
    std::function<QImage()> mMakeSource;
    std::function<cv::Mat(int side)> mSourceBlocks;
    QSize mShownSize {0, 0};
    QImage mScaled;
    bool mStale = false;
    // The steps of the scaling, kept for the next picture of this size.
    cv::Mat mBlocks;
    cv::Mat mResized;
};

// The pixels at the given size, scaled as a panel scales them.
cv::Mat scaledPixels(const cv::Mat& pixels, cv::Size size);
// The same into blocks (the whole-block average) and scaled, whose memory
// is used again when they have the sizes already; scaled may come out as
// blocks itself.
void scalePixels(const cv::Mat& pixels, cv::Size size, cv::Mat& blocks, cv::Mat& scaled);

// A QImage over the pixels of an 8-bit matrix of one (grey), three (BGR) or
// four (BGRA) channels that keeps the matrix alive: the pixels are shared,
// not copied, so later changes to them show. Null for any other matrix.
QImage wrapPixels(const cv::Mat& pixels);
