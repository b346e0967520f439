#pragma once
// The background music dialog: the PBX's channels in a list, the one the PBX reported chosen;
// OK sets the chosen channel at the PBX.

#include "features/gui/featuredlg.h"

#include <cstdint>

class IRequestContext;
class QComboBox;

class CMusicDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdChannel = 1128;

    // `model`: the connected PBX's model code, which decides the channels and how OK sends.
    CMusicDlg(IRequestContext& requests, uint8_t model, QWidget* parent = nullptr);

    // The channel the PBX reported; one the list does not hold leaves the list without a choice
    // (and OK without effect) until the operator picks one.
    void SetChannel(int channel);
    QComboBox* Channels() const { return channels_; }

    void accept() override;

private:
    IRequestContext& requests_;
    uint8_t model_;
    QComboBox* channels_;
};
