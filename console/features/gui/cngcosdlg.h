#pragma once
// The change-COS dialog: the operator names a station range and picks a day, a night and (where
// the PBX has it) a timed class of service; Apply or OK sets them for every station of the
// range in one request. No reply is awaited.

#include "features/gui/featuredlg.h"

#include <cstdint>
#include <optional>
#include <vector>

class CSTADoc;
class CStationRangePicker;
class IRequestContext;
class QComboBox;

// The ports of the picker's range for a class-of-service request, once the range passed its
// checks: both bounds stations that may bound a range, at most 100 stations. A refusal tells
// the operator and gives nothing.
std::optional<std::vector<uint16_t>> CosRangePorts(const CStationRangePicker& picker,
                                                   const CSTADoc& doc, uint16_t systemType);

class CCngCosDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdRange = 1156;
    static constexpr int kIdDay = 1167;
    static constexpr int kIdNight = 1170;
    static constexpr int kIdTimed = 1171;

    // `modelCode`: the connected PBX's own type code (0 before it reported one).
    CCngCosDlg(IRequestContext& requests, const CSTADoc& doc, uint8_t modelCode,
               QWidget* parent = nullptr);

    // Checks the range and the classes and sends; true when the request went out.
    bool Apply();
    CStationRangePicker* Picker() const { return picker_; }
    // The class lists: day, night, timed.
    QComboBox* ClassList(int which) const { return classes_[which]; }

    void accept() override;

private:
    IRequestContext& requests_;
    const CSTADoc& doc_;
    CStationRangePicker* picker_;
    QComboBox* classes_[3];
    int firstClass_;
};
