/*
 * Loads an optional plug-in library and passes a caller's number and dialling prefixes to the one
 * function it exports. The constructor does all the loading and records the outcome in the state
 * and error text. Popup depends only on the resolved function pointer, so after a failed load it
 * returns false.
 */
#include "calls/contactplugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <vector>

QString CContactPlugin::DefaultPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(kPluginFolder) + QLatin1Char('/') +
                           QLatin1String(kPluginFile));
}

CContactPlugin::CContactPlugin(const QString& absolutePath) {
    const QFileInfo file(absolutePath);
    // QLibrary would look for a relative name along the system's search paths, so only an absolute
    // path to an existing file is tried.
    if (!file.isAbsolute() || !file.isFile())
        return;
    library_.setFileName(file.absoluteFilePath());
    if (!library_.load()) {
        state_ = State::NotLoadable;
        error_ = library_.errorString();
        return;
    }
    // The cast is unchecked: ContactPopupFn must match the exported function exactly.
    popup_ = reinterpret_cast<ContactPopupFn>(library_.resolve(kExportName));
    if (!popup_) {
        state_ = State::NoExport;
        // The error text is read before unload, which could replace it.
        error_ = library_.errorString();
        library_.unload();
        return;
    }
    state_ = State::Loaded;
}

CContactPlugin::~CContactPlugin() {
    if (state_ == State::Loaded)
        library_.unload();
}

bool CContactPlugin::Popup(const QString& cli, const QString& countryCode, const QString& areaCode,
                           const QString& prefix1, const QString& prefix2, const QString& prefix3) {
    if (!popup_)
        return false;
    // Writable copies: the plug-in may write into its arguments and copies them before it
    // returns.
    const auto buffer = [](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        std::vector<char> b(utf8.begin(), utf8.end());
        // The terminator also gives an empty text one byte, so data() points to a valid empty
        // string.
        b.push_back('\0');
        return b;
    };
    std::array<std::vector<char>, 7> t{buffer(cli),      buffer(countryCode), buffer(areaCode),
                                       buffer(prefix1),  buffer(prefix2),     buffer(prefix3),
                                       buffer(QString())};
    popup_(nullptr, t[0].data(), 0, t[1].data(), t[2].data(), t[3].data(), t[4].data(), t[5].data(),
           t[6].data());
    return true;
}
