#include "app/Application.h"

#include <QApplication>

void InitialiseApplication()
{
    QApplication::setApplicationDisplayName(QString());
}
