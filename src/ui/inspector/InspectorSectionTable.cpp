#include "ui/inspector/InspectorSectionTable.h"

RightToolbarSections::Builders inspectorSectionBuilders()
{
    return {};
}
