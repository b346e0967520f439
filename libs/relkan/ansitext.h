#pragma once
// The consoles' single-byte text (Windows-1252) as it travels between consoles, to the gateway
// and to the agent.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace relkan {

QString DecodeAnsi(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray EncodeAnsi(const QString& text);

} // namespace relkan
