#pragma once
// A station's display name in the PBX: the operator chooses a station, sees its name, types
// the new one and applies. The station windows show the new name once the PBX reports it.

#include "features/gui/featuredlg.h"

#include <cstdint>

class CSTADoc;
class IRequestContext;
class QComboBox;
class QLineEdit;

class CStationNameDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdStation = 1125;
    static constexpr int kIdName = 1126;

    // `modelCode`: the PBX model the log-on reported, which sets the name field's size.
    CStationNameDlg(IRequestContext& requests, const CSTADoc& doc, uint8_t modelCode,
                    QWidget* parent = nullptr);

    // The chosen station's name into the edit.
    void OnStationChanged();
    // Sends the new name of the chosen station; false (with the reason shown) when nothing went
    // out.
    bool ApplyName();

    QComboBox* StationList() const { return station_; }
    QLineEdit* NameEdit() const { return name_; }

    void accept() override;

private:
    IRequestContext& requests_;
    const CSTADoc& doc_;
    uint8_t modelCode_;
    QComboBox* station_;
    QLineEdit* name_;
};
