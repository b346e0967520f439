/*
 * Translates flexible button data both ways: reports from the PBX become rows and display texts,
 * and the operator's choices become the parameter bytes of a read or write. FromReport strips what
 * a type does not carry before CellsOf turns the row into texts. In the other direction SendRead
 * and SendWrite first build their parameters with ReadParams and WriteParams, which give none for
 * unusable input, so that nothing is sent. PackStation is the shared gate for the station numbers
 * of both requests.
 */
#include "features/zqflexbutton.h"

#include "common/codepage.h"
#include "common/langtable.h"
#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

#include <array>

namespace {

// The position in this table is the type number, so the order must not change; TypeKey indexes it
// directly.
constexpr std::array<const char*, zqflex::kTypeCount> kTypeKeys = {
    "#:flexbtn_zq_type_notassign", "#:flexbtn_zq_type_stano",    "#:flexbtn_zq_type_dialno",
    "#:flexbtn_zq_type_redial",    "#:flexbtn_zq_type_speed",    "#:flexbtn_zq_type_conf",
    "#:flexbtn_zq_type_mute",      "#:flexbtn_zq_type_callback", "#:flexbtn_zq_type_dndfwd",
    "#:flexbtn_zq_type_transfer",  "#:flexbtn_zq_type_flash",    "#:flexbtn_zq_type_ptt",
};

constexpr std::array<const char*, 3> kStationAccessKeys = {
    "#:flexbtn_zq_access_stncase1", "#:flexbtn_zq_access_stncase2", "#:flexbtn_zq_access_stncase3"};
constexpr std::array<const char*, 2> kOtherAccessKeys = {"#:flexbtn_zq_access_elsecase1",
                                                         "#:flexbtn_zq_access_elsecase2"};

// Eight dial digits fill the four bytes.
constexpr int kMaxStationDigits = 8;
constexpr uint8_t kNoneByte = 0xFF;

uint8_t OptionByte(int value) {
    // 0xFF is kept for "none", which leaves 0 to 0xFE for real values. A value such as 300 becomes
    // 0xFF instead of being cut to 44.
    return value < 0 || value > 0xFE ? kNoneByte : static_cast<uint8_t>(value);
}

void AppendDWord(QByteArray& out, uint32_t value) {
    // The highest byte goes first: 0x12345678 is written as 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

bool AppendStations(QByteArray& out, const QString& first, const QString& last) {
    // Both numbers are packed before either is appended, so a refusal leaves `out` as it was.
    const auto a = zqflex::PackStation(first);
    const auto b = zqflex::PackStation(last);
    if (!a || !b)
        return false;
    AppendDWord(out, *a);
    AppendDWord(out, *b);
    return true;
}

} // namespace

namespace zqflex {

QString TypeKey(int type) {
    // Any number outside the table, kNone included, falls back to type 0, which keeps the index
    // below in range.
    const int t = type >= 0 && type < kTypeCount ? type : kTypeNotAssigned;
    return QString::fromLatin1(kTypeKeys[size_t(t)]);
}

bool KeepsValue(int type) {
    return type == kTypeStation || type == kTypeDialNumber;
}

bool HasRing(int type) {
    return type == kTypeStation;
}

int AccessCount(int type) {
    return KeepsValue(type) ? 3 : 2;
}

QString RingText(int ring) {
    if (ring == 0)
        return QStringLiteral("Immediate Ring");
    if (ring >= 1 && ring <= 9)
        return QStringLiteral("Delay %1(%2 sec)").arg(ring).arg(3 * ring);
    if (ring == 10)
        return QStringLiteral("No Ring");
    return {};
}

QString AccessKey(int type, int access) {
    if (access < 0)
        return {};
    if (type == kTypeStation)
        return access < int(kStationAccessKeys.size())
                   ? QString::fromLatin1(kStationAccessKeys[size_t(access)])
                   : QString();
    return access < int(kOtherAccessKeys.size())
               ? QString::fromLatin1(kOtherAccessKeys[size_t(access)])
               : QString();
}

Row FromReport(int number, int type, const QString& value, int ring, int access) {
    Row row;
    row.number = number;
    row.type = type;
    // A value or ring option reported for a type that has none is dropped here, so it cannot show
    // up in the list.
    row.value = KeepsValue(type) ? value : QString();
    row.ring = HasRing(type) ? ring : kNone;
    row.access = access;
    return row;
}

Cells CellsOf(const Row& row) {
    Cells cells;
    // A row whose type is not known stays blank. Without this return, TypeKey would label it as
    // not assigned, which is a different state.
    if (row.type == kNone)
        return cells;
    cells.type = TranslateKey(TypeKey(row.type));
    cells.value = row.value;
    if (HasRing(row.type))
        cells.ring = RingText(row.ring);
    // A button without a function has no access either.
    const QString access =
        row.type == kTypeNotAssigned ? QString() : AccessKey(row.type, row.access);
    if (!access.isEmpty())
        cells.access = TranslateKey(access);
    return cells;
}

std::optional<uint32_t> PackStation(const QString& number) {
    const QString t = number.trimmed();
    // The length is measured after trimming, so blanks around eight digits do no harm, while a
    // ninth digit refuses the number.
    if (t.isEmpty() || t.size() > kMaxStationDigits)
        return std::nullopt;
    for (const QChar c : t)
        if (!((c >= u'0' && c <= u'9') || c == u'*' || c == u'#'))
            return std::nullopt;
    return PackDialDigits(t);
}

std::optional<QByteArray> ReadParams(const QString& first, const QString& last) {
    // These two bytes stand where WriteParams puts the button number. With the two stations of
    // four bytes each, the read has ten bytes.
    QByteArray out(2, '\0');
    if (!AppendStations(out, first, last))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> WriteParams(const Write& write) {
    // Checked before anything is built: the default Write, with button 0 and type kNone, is
    // refused here.
    if (write.button < 1 || write.button > kButtonCount || write.type < 0 ||
        write.type >= kTypeCount)
        return std::nullopt;
    QByteArray out;
    // The button goes high byte first, so button 48 is 00 30 in hex.
    out.append(static_cast<char>(write.button >> 8));
    out.append(static_cast<char>(write.button & 0xFF));
    if (!AppendStations(out, write.first, write.last))
        return std::nullopt;
    // Type, ring and access close a fixed part of 13 bytes: 2 for the button, 8 for the stations
    // and 3 here. The count byte and the value follow. The ring is written as given, whatever the
    // type.
    out.append(static_cast<char>(write.type));
    out.append(static_cast<char>(OptionByte(write.ring)));
    out.append(static_cast<char>(OptionByte(write.access)));
    // The length travels in one byte: a longer value is cut there, between characters.
    const QByteArray value = EncodeCodePageFit(write.value, CMsgPacket::kMaxCountedText);
    // Counts the encoded bytes, not the characters of the text, which may differ in a multi-byte
    // code page.
    out.append(static_cast<char>(value.size()));
    out.append(value);
    return out;
}

bool SendRead(IRequestContext& requests, const QString& first, const QString& last) {
    const auto params = ReadParams(first, last);
    if (!params)
        return false;
    CMsgPacket packet(requests);
    return packet.ReqZQFlexBtnPgm(requests.OwnNumber(), kOpRead, *params);
}

bool SendWrite(IRequestContext& requests, const Write& write) {
    const auto params = WriteParams(write);
    if (!params)
        return false;
    CMsgPacket packet(requests);
    return packet.ReqZQFlexBtnPgm(requests.OwnNumber(), kOpWrite, *params);
}

} // namespace zqflex
