/*
 * Gives each toolbar its title as object name and 32-pixel icons.
 */
#include "vantorel/toolbar.h"

ToolBar::ToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent)
{
    setObjectName(title);
    setIconSize(QSize(32, 32));
}
