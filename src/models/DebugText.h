#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Building blocks of the records' multi-line debug texts.
namespace debugtext {

// "Name(", one "  label: value" line per field joined by ",", then ")".
QString record(const QString& typeName, const std::vector<std::pair<QString, QString>>& fields);
QString quoted(const QString& text);
QString number(double value);
QString number(const std::optional<double>& value); // "nil" when absent
QString boolean(bool value);
QString nil();

} // namespace debugtext
