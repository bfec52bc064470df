#pragma once

// Writes compact JSON text straight from the values, with no document in between. The bytes are
// those the stored files have always had: members in the order the caller gives (callers give
// them sorted by their UTF-8 bytes), numbers in the shortest form that reads back to the same
// double with ".0" on whole numbers, strings with only '"', '\' and control characters escaped.
//
//   JsonWriter out;
//   out.beginObject();
//   out.key("zoomScale");
//   out.value(1.0);
//   out.endObject(); // out.text() == R"({"zoomScale":1.0})"

#include <QString>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace jsoncodec {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The member name of the value written next.
    void key(std::string_view name);

    void value(double number); // throws JsonCodecError for NaN and infinity
    void value(qint64 number);
    void value(bool flag);
    void value(const QString& text);
    void value(std::string_view utf8);
    // A value already in JSON form.
    void raw(std::string_view json);

    std::string& text() { return out_; }

private:
    void separate();
    void appendString(std::string_view utf8);

    std::string out_;
    bool needsComma_ = false;
};

} // namespace jsoncodec
