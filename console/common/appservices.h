#pragma once
// The program-wide services that code below the windows reaches without knowing the application
// object or any widget: the language mode the texts are read in, and the message box. The
// application object installs itself while it runs; with nothing installed texts are read in
// mode 1 and a message box is not shown (it answers Cancel and its text goes to the log).

#include <QString>

class IAppServices {
public:
    virtual ~IAppServices() = default;
    // 1 first texts, 2 second texts of the language file.
    virtual int LangMode() const = 0;
    // Shows texts that are already translated; IDOK or IDCANCEL.
    virtual int ShowMsgBox(const QString& message, const QString& title, int style) = 0;
};

namespace appservices {

IAppServices* Installed();

// Installs `services` for the scope's lifetime; scopes nest, the previous one comes back.
class Scope {
public:
    explicit Scope(IAppServices* services);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    IAppServices* previous_;
};

} // namespace appservices

// The language mode of the installed services, else 1.
int AppLangMode();
