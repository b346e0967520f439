/*
 * Runs a dialog through the installed answerer if there is one, and otherwise through the dialog's
 * own modal loop.
 */
#include "ui/modal.h"

#include <QDialog>

namespace modal {

namespace {
Answerer& installedAnswerer() {
    static Answerer answerer;
    return answerer;
}
} // namespace

int run(QDialog& dialog) {
    if (Answerer& answer = installedAnswerer())
        return answer(dialog);
    return dialog.exec();
}

AnswerScope::AnswerScope(Answerer answerer) : previous_(std::move(installedAnswerer())) {
    installedAnswerer() = std::move(answerer);
}

AnswerScope::~AnswerScope() {
    // Scopes must end in the reverse order of their making, since each puts back what it found.
    installedAnswerer() = std::move(previous_);
}

} // namespace modal
