#pragma once

#include <QString>

class QDialog;
class QLayout;

// Lays out a dialog that asks what to show: the question, the choices as the
// caller arranged them, and a centred "OK" that accepts.
void layOutChoiceDialog(QDialog& dialog, const QString& title, const QString& question, QLayout* choices);
