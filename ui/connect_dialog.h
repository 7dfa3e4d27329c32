// "Verbinden…": where the PLC is (address, rack, slot). The last values
// are remembered for the next time (QSettings); OK is taken only for an
// address that names a host.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <optional>

#include "live/plc_endpoint.h"

namespace tavrino {

class ConnectDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConnectDialog(QWidget* parent);

    // Shows the dialog modally with the remembered values; the endpoint
    // when the user chose OK, which is then remembered.
    std::optional<live::PlcEndpoint> Ask();

    QLineEdit* EditAdresse;
    QSpinBox* SpinRack;
    QSpinBox* SpinSteckplatz;
    QLabel* LabelFehler; // why OK was not taken

    void accept() override;

private:
    live::PlcEndpoint m_endpoint;
};

// The endpoint last connected to (127.0.0.1 is never assumed: empty
// address when there was none).
live::PlcEndpoint RememberedEndpoint();
void RememberEndpoint(const live::PlcEndpoint& endpoint);

} // namespace tavrino
