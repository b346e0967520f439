#pragma once
// Texts from the PBX and the language file are code-page bytes (Windows-1252). They become
// QString at the edge, through this one pair of functions, and stay bytes before that. Files in
// other code pages (dBase tables) use the named forms.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

QString DecodeCodePage(QByteArrayView bytes);
// The reverse; characters the code page cannot hold become '?'.
QByteArray EncodeCodePage(const QString& text);
// The same in a named code page ("IBM850", "windows-1251"); a name the system does not know
// falls back to the PBX's code page.
QString DecodeCodePage(QByteArrayView bytes, const char* codePage);
QByteArray EncodeCodePage(const QString& text, const char* codePage);
// The encoding of the longest start of `text` that fits `maxBytes` bytes, whole characters only:
// a fixed PBX field never ends in part of a character.
QByteArray EncodeCodePageFit(const QString& text, int maxBytes);
