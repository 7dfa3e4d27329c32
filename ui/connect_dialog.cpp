#include "connect_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace tavrino {
namespace {

QSettings Settings()
{
    return QSettings(QStringLiteral("example.org"), QStringLiteral("Tavrino"));
}

} // namespace

live::PlcEndpoint RememberedEndpoint()
{
    const QSettings settings = Settings();
    live::PlcEndpoint endpoint;
    live::PlcEndpoint remembered;
    const QString address = settings.value(QStringLiteral("online/address")).toString();
    if (!address.isEmpty() && !live::ReadHostAndPort(address.toStdString(), remembered)) {
        endpoint.host = remembered.host;
        endpoint.port = remembered.port;
    }
    endpoint.rack = std::clamp(settings.value(QStringLiteral("online/rack"), endpoint.rack).toInt(), 0,
                               live::kHighestRack);
    endpoint.slot = std::clamp(settings.value(QStringLiteral("online/slot"), endpoint.slot).toInt(), 0,
                               live::kHighestSlot);
    return endpoint;
}

void RememberEndpoint(const live::PlcEndpoint& endpoint)
{
    QSettings settings = Settings();
    settings.setValue(QStringLiteral("online/address"), QString::fromStdString(endpoint.Name()));
    settings.setValue(QStringLiteral("online/rack"), endpoint.rack);
    settings.setValue(QStringLiteral("online/slot"), endpoint.slot);
}

ConnectDialog::ConnectDialog(QWidget* parent)
    : QDialog(parent), EditAdresse(new QLineEdit(this)), SpinRack(new QSpinBox(this)),
      SpinSteckplatz(new QSpinBox(this)), LabelFehler(new QLabel(this))
{
    setObjectName(QStringLiteral("ConnectDialog"));
    setWindowTitle(QStringLiteral("Verbinden"));
    EditAdresse->setObjectName(QStringLiteral("EditAdresse"));
    EditAdresse->setPlaceholderText(QStringLiteral("192.168.0.1 oder sps-linie3:102"));
    EditAdresse->setMinimumWidth(220);
    SpinRack->setObjectName(QStringLiteral("SpinRack"));
    SpinRack->setRange(0, live::kHighestRack);
    SpinSteckplatz->setObjectName(QStringLiteral("SpinSteckplatz"));
    SpinSteckplatz->setRange(0, live::kHighestSlot);
    SpinSteckplatz->setToolTip(QStringLiteral("S7-300: 2, S7-1200/1500: 1"));
    LabelFehler->setObjectName(QStringLiteral("LabelFehler"));
    LabelFehler->setWordWrap(true);
    LabelFehler->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Adresse:"), EditAdresse);
    form->addRow(QStringLiteral("&Rack:"), SpinRack);
    form->addRow(QStringLiteral("&Steckplatz:"), SpinSteckplatz);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Verbinden"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectDialog::reject);
    auto* note = new QLabel(QStringLiteral("Nur lesen: in die SPS wird nie geschrieben."), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(LabelFehler);
    layout->addWidget(buttons);
}

void ConnectDialog::accept()
{
    live::PlcEndpoint endpoint = m_endpoint;
    if (const std::optional<std::string> problem =
            live::ReadHostAndPort(EditAdresse->text().trimmed().toStdString(), endpoint)) {
        LabelFehler->setText(QString::fromStdString(*problem));
        LabelFehler->show();
        EditAdresse->setFocus();
        EditAdresse->selectAll();
        return;
    }
    endpoint.rack = SpinRack->value();
    endpoint.slot = SpinSteckplatz->value();
    m_endpoint = endpoint;
    QDialog::accept();
}

std::optional<live::PlcEndpoint> ConnectDialog::Ask()
{
    m_endpoint = RememberedEndpoint();
    EditAdresse->setText(m_endpoint.host.empty() ? QString() : QString::fromStdString(m_endpoint.Name()));
    EditAdresse->selectAll();
    EditAdresse->setFocus();
    SpinRack->setValue(m_endpoint.rack);
    SpinSteckplatz->setValue(m_endpoint.slot);
    LabelFehler->hide();
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    RememberEndpoint(m_endpoint);
    return m_endpoint;
}

} // namespace tavrino
