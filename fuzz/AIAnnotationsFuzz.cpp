// The AI assistant's finished answer: the array of objects found in it (extraction) and the
// items made of them (the factory). Every item made is within bounds, and a board holding the
// items saves, reads back and opens with every one of them.
#include "FuzzProperties.h"

#include "appstate/SerializableAnnotation.h"
#include "services/AIAnnotationExtraction.h"
#include "services/AIAnnotationFactory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    AIAnnotationExtraction::cleanResponseTextForDisplay(answer);
    const AIAnnotationExtraction::Extraction extraction
        = AIAnnotationExtraction::extractAnnotationArray(answer);
    if (!extraction.objects)
        return 0;

    BoardState board;
    for (const nlohmann::json& object : *extraction.objects) {
        fuzz::require(object.is_object(), "the extraction gives objects only");
        const AIAnnotationFactory::Created created
            = AIAnnotationFactory::createAnnotationFromData(object, fuzz::measurer());
        if (!created.annotation)
            continue;
        fuzz::requireItemWithinBounds(*created.annotation);
        board.annotations.push_back(toSerializable(*created.annotation));
    }
    const Expected<QByteArray> saved = encodeJson(board);
    fuzz::require(saved.hasValue(), "a board of made items saves");
    const Expected<BoardState> read = decodeJson<BoardState>(saved.value());
    fuzz::require(read.hasValue() && read.value().annotations.size() == board.annotations.size(),
        "a board of made items reads back every item");
    const std::vector<Annotation> opened = fuzz::requireBoardOpensAndReadsBack(read.value());
    fuzz::require(
        opened.size() == board.annotations.size(), "a board of made items opens with every item");
    return 0;
}
