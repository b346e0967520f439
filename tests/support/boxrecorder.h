#pragma once
// Answers every modal dialog with OK in place of the operator and keeps the texts of the
// message boxes among them.

#include "serviceboxes.h"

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

} // namespace testenv
