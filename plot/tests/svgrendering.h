#pragma once

// Drawing the plotting plug-in's SVG documents with Qt's renderer in
// GoogleTest tests. Including this header gives the test executable the
// QGuiApplication that Qt's fonts and painting need.

#include "plot/plotter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace svgrendering {

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "svg_rendering_test";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QGuiApplication* app_ = nullptr;
};

inline testing::Environment* const qtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

// The document drawn on white at the given size; a null image when Qt cannot
// read it.
inline QImage render(const Plotter::SvgInfo& info, QSize size)
{
    QSvgRenderer renderer(QByteArray::fromStdString(info.svg));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!renderer.isValid())
        return QImage();
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace svgrendering
