// An icon drawn from an SVG resource by Qt Svg at each size asked for.
// QIcon(file.svg) draws the same through Qt's SVG icon plugin, but finding
// and loading that plugin costs more at start than the drawing.
#pragma once

#include <QIcon>
#include <QString>

namespace tavrino {

QIcon SvgIcon(const QString& resource);

} // namespace tavrino
