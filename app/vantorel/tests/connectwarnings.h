#pragma once

#include <QRegularExpression>
#include <QTest>

// Connections made by name fail only at run time, with a "QObject::connect"
// warning: the window tests fail on it instead. QtTest forgets the pattern
// after each test function, so initTestCase and init both call this.
inline void failOnConnectWarnings()
{
    QTest::failOnWarning(QRegularExpression("^QObject::connect"));
}
