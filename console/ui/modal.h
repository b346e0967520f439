#pragma once
// Every modal run of the program goes through run(), so a test can answer a dialog in place of
// the operator: an installed answerer gets the dialog, ready to be inspected, instead of the
// modal loop, and its return value is the dialog's result.

#include <functional>

class QDialog;

namespace modal {

int run(QDialog& dialog);

using Answerer = std::function<int(QDialog&)>;

// Installs an answerer for its lifetime; scopes nest.
class AnswerScope {
public:
    explicit AnswerScope(Answerer answerer);
    ~AnswerScope();
    AnswerScope(const AnswerScope&) = delete;
    AnswerScope& operator=(const AnswerScope&) = delete;

private:
    Answerer previous_;
};

} // namespace modal
