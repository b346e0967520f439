#pragma once
// Stands for the application's services where a model shows a box without a window: keeps
// "title: message" of every box and answers OK.

#include "common/appservices.h"
#include "common/msgbox.h"

#include <QString>
#include <QStringList>

namespace testenv {

struct ServiceBoxes : IAppServices {
    int LangMode() const override { return 1; }
    int ShowMsgBox(const QString& message, const QString& title, int) override {
        boxes << title + ": " + message;
        return IDOK;
    }
    QStringList boxes;
    appservices::Scope scope{this};
};

} // namespace testenv
