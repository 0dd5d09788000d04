// Table layout: the grid container with spans, column widths and a keyboard selection.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ui/widget.h"

namespace ui_detail {
// Storage whose addresses serve as the reserved cell values; no widget can ever live there.
inline UiWidget table_markers[4];

// The columns and rows a cell covers.
struct CellSpan {
  int width = 0;
  int height = 0;
};

// What the last measurement of a table found: column widths, row heights and the span of every
// cell (0 x 0 for entries that are no widget).
struct TableSizes {
  std::vector<unsigned> widths;
  std::vector<unsigned> heights;
  std::vector<CellSpan> spans;
  // The window layout (LayoutPass) in which they were found; 0 for none.
  uint64_t measured_in = 0;
};

// Spans the layout of one window (UI_WindowLayout): while one lives, every table is measured
// once, and its later measurements and its placement use what the first found. Passes may nest;
// the outermost one counts.
class LayoutPass {
 public:
  LayoutPass();
  ~LayoutPass();
  LayoutPass(const LayoutPass&) = delete;
  LayoutPass& operator=(const LayoutPass&) = delete;
};
}  // namespace ui_detail

// Reserved cell values. They are widget pointers so that they travel through the same lists
// as widgets, but never equal one. UI_CELL_EMPTY and UI_CELL_ROW_END are only given to
// UI_TableAdd; the two span markers are also stored.
using UiTableMarker = UiWidget*;
inline constexpr UiTableMarker UI_CELL_EMPTY = &ui_detail::table_markers[0];
inline constexpr UiTableMarker UI_CELL_ROW_END = &ui_detail::table_markers[1];
inline constexpr UiTableMarker UI_CELL_SPAN_RIGHT = &ui_detail::table_markers[2];
inline constexpr UiTableMarker UI_CELL_SPAN_DOWN = &ui_detail::table_markers[3];

struct UiTable : UiWidget {
  // Row by row; cell (c, r) is entry r * columns + c. An entry is a widget (owned), nullptr
  // for an empty cell, or UI_CELL_SPAN_RIGHT / UI_CELL_SPAN_DOWN. The first row always holds
  // the column-width struts.
  std::vector<UiWidget*> widgets;
  int columns = 1;
  int selected_x = 0;
  int selected_y = 0;
  ui_detail::TableSizes sizes;
};

// The class of every table (and every window).
extern const UiWidgetClass ui_table_class;

UiTable* UI_TableNew(int columns);
// Makes the record a table: widget part with the table class, the columns (at least 1), no
// cells, selection (0, 0), then the column-width row.
void UI_TableInit(UiTable* table, int columns);

void UI_TableAdd(UiTable* table, UiWidget* cell);
void UI_TableClear(UiTable* table);
void UI_TableSetColumns(UiTable* table, int columns);
// Selects the cell holding the widget, descending through nested tables. 1 if found.
int UI_TableSelect(UiTable* table, UiWidget* widget);
// The selected leaf widget (through nested tables), or nullptr.
UiWidget* UI_TableSelected(UiTable* table);
// Moves the selection by screen lines (page keys); 1 if the selection moved.
int UI_TableScroll(UiTable* table, int lines);

// 1 when the widget is a table or a window.
int UI_IsTable(const UiWidget* widget);

// Rows of the grid, the last possibly incomplete.
int UI_TableRows(const UiTable* table);
// Widths of the columns and heights of the rows as measure computes them (measures every
// cell).
void UI_TableSizes(UiTable* table,
                   std::vector<unsigned>* column_widths,
                   std::vector<unsigned>* row_heights);

namespace ui_detail {
// Adds each value until the first nullptr (the list's terminator) or the list's end.
void TableAddList(UiTable* table, std::initializer_list<UiWidget*> cells);
// Number of values before the terminator.
int CountCells(std::initializer_list<UiWidget*> cells);
void TableColumnWidths(UiTable* table, std::initializer_list<int> widths);
}  // namespace ui_detail

// UI_TableAddAll(table, a, b, UI_CELL_EMPTY, c, nullptr): each value in turn up to the
// terminating nullptr. Inside the list an empty cell is written UI_CELL_EMPTY.
template <typename... Cells>
void UI_TableAddAll(UiTable* table, Cells... cells) {
  ui_detail::TableAddList(table, {static_cast<UiWidget*>(cells)...});
}

// A new table of that many columns filled from the list (terminated by nullptr).
template <typename... Cells>
UiTable* UI_TableNewWith(int columns, Cells... cells) {
  UiTable* table = UI_TableNew(columns);
  ui_detail::TableAddList(table, {static_cast<UiWidget*>(cells)...});
  return table;
}

// One row holding the listed widgets (terminated by nullptr), with one column per value.
template <typename... Cells>
UiTable* UI_RowNew(Cells... cells) {
  std::initializer_list<UiWidget*> list = {static_cast<UiWidget*>(cells)...};
  int columns = ui_detail::CountCells(list);
  UiTable* table = UI_TableNew(columns < 1 ? 1 : columns);
  ui_detail::TableAddList(table, list);
  return table;
}

// One width per column: each becomes the minimum width of its column.
template <typename... Widths>
void UI_TableColumnWidths(UiTable* table, Widths... widths) {
  ui_detail::TableColumnWidths(table, {static_cast<int>(widths)...});
}
