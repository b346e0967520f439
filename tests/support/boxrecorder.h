#pragma once
// Answers every modal dialog with OK in place of the operator and keeps the texts of the
// message boxes among them.

#include "common/appservices.h"
#include "common/msgbox.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QDialog>
#include <QStringList>

namespace testenv {

struct BoxRecorder {
    QStringList boxes;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return IDOK;
    }};
};

// Stands for the application's services where a model shows a box without a window: keeps
// "title: message" of every box and answers OK.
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
