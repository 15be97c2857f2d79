// The blocks of the design section around its sheets: the design header
// (workspace size, grid, field set), each sheet's title sheet with the
// graphics of its templates, the print settings and the program state, and
// the design-wide values they are made of: the workspace of the largest
// sheet, the coarsest grid and the field definitions of the first exported
// sheet, which the label converter reads through FieldNameMap.
#pragma once

#include <string>

#include "design/design_state.h"
#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// Workspace and grid of the design, host units.
struct TDesignMeasure {
  kivo::Coord Width = 0;
  kivo::Coord Height = 0;
  kivo::Coord Grid = 0;
};

// The largest width and the largest height of the exported sheets, each at
// least 1000 mils, and their coarsest grid (100 mils without sheets).  The
// first run also fills FieldNameMap from the first exported sheet.
TDesignMeasure MeasureDesign(TSchWriterState& w, TDesignState& d);

// Fills FieldNameMap from the parameters of `sheet`; false once it has run on
// a sheet, true without one.
bool CollectFieldDefs(TSchWriterState& w, kivo::ISch_Document* sheet);

// The field name that a sheet parameter's name stands for.
std::string MapFieldName(const std::string& name);
// Whether a parameter stands for a value the target tool supplies itself.
bool IsBuiltInFieldName(const std::string& name);

// The member lines of the design's field set, appended to `text`.
void WriteFieldDefs(const TSchWriterState& w, std::string& text);

void WriteDesignHeader(TSchWriterState& w, TDesignState& d);

// The sheet's size and zone counts: the custom ones when the sheet uses a
// custom sheet, its standard sheet's otherwise.
kivo::Coord SheetWidth(kivo::ISch_Document& sheet);
kivo::Coord SheetHeight(kivo::ISch_Document& sheet);
int HorizontalZones(kivo::ISch_Document& sheet);
int VerticalZones(kivo::ISch_Document& sheet);

// The title sheet of a schematic sheet; nothing for other documents.
void WriteTitleSheet(TSchWriterState& w, kivo::ISch_Document& sheet);
// The drawing objects of the sheet's templates, one nesting level deeper.
void WriteTemplateGraphics(TSchWriterState& w, kivo::ISch_Document& sheet);

void WritePrintSettings(TSchWriterState& w, const TDesignState& d);
void WriteProgramState(TSchWriterState& w, TDesignState& d);

}  // namespace morix
