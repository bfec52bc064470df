#pragma once

#include "ui/inspector/RightToolbarSections.h"

// The builder of each inspector section by id. A section is added by giving its id a builder
// here; SectionChoice decides when it shows.
RightToolbarSections::Builders inspectorSectionBuilders();
