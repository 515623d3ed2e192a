#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// A line from start to tip with an open head of the given width at the tip;
// angle (radians) sets how long the head is. An arrow no longer than its head
// is drawn as a dot at start and a plain line. Leaves its pen on the painter.
void arrowTo(QPointF const& start, QPointF const& tip, int size, float angle, QPainter& painter, QColor& color);
