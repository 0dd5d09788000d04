// Table layout: cells and spans, column widths and row heights, placement, the selection.
#include "ui/table.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "keycodes.h"
#include "state_reset.h"
#include "ui/screen.h"
#include "ui/separator.h"
#include "ui/strut.h"

namespace {

using Span = ui_detail::CellSpan;
using Sizes = ui_detail::TableSizes;

// The window layout in progress (see ui_detail::LayoutPass).
struct LayoutState {
  uint64_t pass = 0;  // 0 while none is
  uint64_t last_pass = 0;
  int depth = 0;

  // Pass numbers never repeat within a run: a table remembers the pass that measured it, and a
  // table that outlives a reset must not take a new pass for the one it saw.
  void Reset() {
    pass = 0;
    depth = 0;
  }
};

LayoutState& Layout() {
  return STATE_Module<LayoutState, ResetOrder::kWindows>();
}

bool IsSpanMarker(const UiWidget* cell) {
  return cell == UI_CELL_SPAN_RIGHT || cell == UI_CELL_SPAN_DOWN;
}

bool IsReal(const UiWidget* cell) {
  return cell != nullptr && !IsSpanMarker(cell) && cell != UI_CELL_EMPTY && cell != UI_CELL_ROW_END;
}

int CellCount(const UiTable* table) {
  return static_cast<int>(table->widgets.size());
}

int RowCount(const UiTable* table) {
  return (CellCount(table) + table->columns - 1) / table->columns;
}

// The cell value at (column, row), or nullptr outside the grid or past the cell count.
UiWidget* CellAt(const UiTable* table, int column, int row) {
  if (column < 0 || column >= table->columns || row < 0) {
    return nullptr;
  }
  int index = row * table->columns + column;
  return index < CellCount(table) ? table->widgets[index] : nullptr;
}

bool IsSelectableCell(const UiTable* table, int column, int row) {
  UiWidget* cell = CellAt(table, column, row);
  return IsReal(cell) && UI_WidgetSelectable(cell) && cell->visible;
}

unsigned Size(int value) {
  return value < 0 ? 0u : static_cast<unsigned>(value);
}

Span SpanOf(const UiTable* table, int column, int row) {
  Span span;
  if (!IsReal(CellAt(table, column, row))) {
    return span;
  }
  const int count = CellCount(table);
  // Most cells span nothing: the next cell of the row is a cell of its own and the one below
  // does not continue this one.
  const int first = row * table->columns + column;
  const bool alone_in_row = column + 1 >= table->columns ||
                            (first + 1 < count && table->widgets[first + 1] != UI_CELL_SPAN_RIGHT);
  const bool alone_in_column = first + table->columns >= count ||
                               table->widgets[first + table->columns] != UI_CELL_SPAN_DOWN;
  if (alone_in_row && alone_in_column) {
    return Span{1, 1};
  }
  const int rows = RowCount(table);
  span.width = table->columns - column;
  for (int r = row; r < rows; ++r) {
    int index = r * table->columns + column;
    if (index >= count || (r != row && table->widgets[index] != UI_CELL_SPAN_DOWN)) {
      break;
    }
    for (int k = 1; k < span.width; ++k) {
      if (index + k >= count) {
        break;
      }
      UiWidget* cell = table->widgets[index + k];
      if (cell == UI_CELL_SPAN_RIGHT || (r != row && cell == UI_CELL_SPAN_DOWN)) {
        continue;
      }
      span.width = k;
      break;
    }
    ++span.height;
  }
  return span;
}

unsigned SumRange(const std::vector<unsigned>& values, int first, int count) {
  unsigned sum = 0;
  for (int i = first; i < first + count && i < static_cast<int>(values.size()); ++i) {
    sum += values[i];
  }
  return sum;
}

// Measures every real cell. Single cells set their column and row first, so that a spanning
// cell then grows only the first column (row) of its span, by what the span lacks as a whole.
// The table keeps the result, with each cell's span, in storage of its own that later
// measurements reuse.
const Sizes& ComputeSizes(UiTable* table) {
  Sizes& sizes = table->sizes;
  const int rows = RowCount(table);
  sizes.measured_in = 0;
  sizes.widths.assign(table->columns, 0);
  sizes.heights.assign(rows, 0);
  sizes.spans.assign(table->widgets.size(), Span{});
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < table->columns; ++c) {
      UiWidget* cell = CellAt(table, c, r);
      if (!IsReal(cell)) {
        continue;
      }
      UI_WidgetMeasure(cell);
      const Span span = SpanOf(table, c, r);
      sizes.spans[r * table->columns + c] = span;
      if (span.width == 1 && span.height == 1) {
        sizes.heights[r] = std::max(sizes.heights[r], Size(cell->h));
        sizes.widths[c] = std::max(sizes.widths[c], Size(cell->w));
      }
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < table->columns; ++c) {
      UiWidget* cell = CellAt(table, c, r);
      if (!IsReal(cell)) {
        continue;
      }
      const Span span = sizes.spans[r * table->columns + c];
      unsigned width = SumRange(sizes.widths, c, span.width);
      unsigned height = SumRange(sizes.heights, r, span.height);
      if (Size(cell->w) > width) {
        sizes.widths[c] += Size(cell->w) - width;
      }
      if (Size(cell->h) > height) {
        sizes.heights[r] += Size(cell->h) - height;
      }
    }
  }
  return sizes;
}

// The sizes a measurement finds now. While a window is laid out nothing that a measurement
// reads can change (measuring and placing run no handler and touch only sizes and positions,
// which no measurement reads), and measuring a widget again leaves everything as the first
// time did; so the first measurement of a table in that layout stands for the later ones,
// which would otherwise measure its subtree again at every level above it.
const Sizes& MeasuredSizes(UiTable* table) {
  if (Layout().pass != 0 && table->sizes.measured_in == Layout().pass) {
    return table->sizes;
  }
  const Sizes& sizes = ComputeSizes(table);
  table->sizes.measured_in = Layout().pass;
  return sizes;
}

// The column of the selectable cell in the row nearest to the column, the right side first
// at each distance; -1 when there is none.
int NearestSelectableColumn(const UiTable* table, int row, int column) {
  for (int distance = 0; distance < table->columns; ++distance) {
    if (IsSelectableCell(table, column + distance, row)) {
      return column + distance;
    }
    if (distance > 0 && IsSelectableCell(table, column - distance, row)) {
      return column - distance;
    }
  }
  return -1;
}

void SelectCell(UiTable* table, int column, int row) {
  if (table->selected_x == column && table->selected_y == row) {
    return;
  }
  if (table->focused) {
    UiWidget* old = CellAt(table, table->selected_x, table->selected_y);
    if (IsReal(old)) {
      UI_WidgetFocus(old, 0);
    }
  }
  table->selected_x = column;
  table->selected_y = row;
  if (table->focused) {
    UiWidget* cell = CellAt(table, column, row);
    if (IsReal(cell)) {
      UI_WidgetFocus(cell, 1);
    }
  }
}

void SelectIndex(UiTable* table, int index) {
  SelectCell(table, index % table->columns, index / table->columns);
}

int SelectedIndex(const UiTable* table) {
  return table->selected_y * table->columns + table->selected_x;
}

bool IsSelectableIndex(const UiTable* table, int index) {
  return IsSelectableCell(table, index % table->columns, index / table->columns);
}

// Grows a cell list; running out of memory ends the program through the fatal-error path.
void Append(std::vector<UiWidget*>* cells, UiWidget* cell) {
  try {
    cells->push_back(cell);
  } catch (const std::bad_alloc&) {
    ui_detail::OutOfMemory("UI_TableAdd", sizeof(UiWidget*) * (cells->size() + 1));
  }
}

// Pads the current row with span-right cells so that the last widget reaches the right edge.
void CompleteRow(UiTable* table) {
  while (CellCount(table) % table->columns != 0) {
    Append(&table->widgets, UI_CELL_SPAN_RIGHT);
  }
}

void AddSeparator(UiTable* table, UiWidget* separator) {
  int i = CellCount(table) - 1;
  while (i >= 0 && table->widgets[i] == UI_CELL_SPAN_RIGHT) {
    --i;
  }
  separator->parent = table;
  // Two separators in succession collapse into the later one, which keeps its row.
  if (i >= 0 && IsReal(table->widgets[i]) && UI_IsSeparator(table->widgets[i])) {
    UI_WidgetFree(table->widgets[i]);
    table->widgets[i] = separator;
    return;
  }
  CompleteRow(table);
  Append(&table->widgets, separator);
  CompleteRow(table);
}

void RepairSelection(UiTable* table) {
  const int rows = RowCount(table);
  for (int r = std::max(table->selected_y, 0); r < rows; ++r) {
    int column = NearestSelectableColumn(table, r, table->selected_x);
    if (column >= 0) {
      SelectCell(table, column, r);
      return;
    }
  }
}

int TableSelectable(UiTable* table) {
  if (IsSelectableCell(table, table->selected_x, table->selected_y)) {
    return 1;
  }
  for (int i = 0; i < CellCount(table); ++i) {
    if (IsSelectableIndex(table, i)) {
      SelectIndex(table, i);
      return 1;
    }
  }
  return 0;
}

void TableMeasure(UiTable* table) {
  const Sizes& sizes = MeasuredSizes(table);
  table->w = static_cast<int>(SumRange(sizes.widths, 0, table->columns));
  table->h = static_cast<int>(SumRange(sizes.heights, 0, RowCount(table)));
}

void TableDraw(UiTable* table) {
  RepairSelection(table);
  for (UiWidget* cell : table->widgets) {
    if (IsReal(cell)) {
      UI_WidgetDraw(cell);
    }
  }
}

// Places a cell's widget in its span of span_w x span_h cells at (x, y).
void PlaceCell(UiWidget* cell, int x, int y, unsigned span_w, unsigned span_h) {
  cell->w = static_cast<int>(span_w);
  cell->h = static_cast<int>(span_h);
  cell->x = x;
  cell->y = y;
  if (cell->align == UI_ALIGN_CENTRE || cell->align == UI_ALIGN_END) {
    UI_WidgetMeasure(cell);
    // A separator keeps its column: its rule is drawn across the row from there.
    if (!UI_IsSeparator(cell)) {
      // A one-column table may be narrower than a cell; the widget then stays at the column.
      int spare = std::max(static_cast<int>(span_w) - cell->w, 0);
      cell->x = x + (cell->align == UI_ALIGN_CENTRE ? spare / 2 : spare);
    }
  }
  UI_WidgetLayout(cell);
}

void TableLayout(UiTable* table) {
  const Sizes& sizes = MeasuredSizes(table);
  // A one-column table fills the width it was given.
  const unsigned given_width = Size(table->w);
  const auto width_of = [&](int column) {
    return table->columns == 1 ? given_width : sizes.widths[column];
  };
  const int rows = RowCount(table);
  int y = table->y;
  for (int r = 0; r < rows; ++r) {
    int x = table->x;
    for (int c = 0; c < table->columns; ++c) {
      UiWidget* cell = CellAt(table, c, r);
      if (IsReal(cell)) {
        const Span span = sizes.spans[r * table->columns + c];
        const unsigned span_w =
            table->columns == 1 ? width_of(0) : SumRange(sizes.widths, c, span.width);
        PlaceCell(cell, x, y, span_w, SumRange(sizes.heights, r, span.height));
      }
      x += static_cast<int>(width_of(c));
    }
    y += static_cast<int>(sizes.heights[r]);
  }
}

int TabKey(UiTable* table) {
  const int start = SelectedIndex(table);
  if (UI_ModifierDown(UI_MODIFIER_SHIFT)) {
    for (int i = std::min(start, CellCount(table)) - 1; i >= 0; --i) {
      if (IsSelectableIndex(table, i)) {
        SelectIndex(table, i);
        return 1;
      }
    }
    return 0;
  }
  for (int i = std::max(start + 1, 0); i < CellCount(table); ++i) {
    if (IsSelectableIndex(table, i)) {
      SelectIndex(table, i);
      return 1;
    }
  }
  return 0;
}

int SideKey(UiTable* table, int step) {
  for (int c = table->selected_x + step; c >= 0 && c < table->columns; c += step) {
    if (IsSelectableCell(table, c, table->selected_y)) {
      SelectCell(table, c, table->selected_y);
      return 1;
    }
  }
  return 0;
}

int VerticalKey(UiTable* table, int step) {
  const int rows = RowCount(table);
  for (int r = table->selected_y + step; r >= 0 && r < rows; r += step) {
    int column = NearestSelectableColumn(table, r, table->selected_x);
    if (column >= 0) {
      SelectCell(table, column, r);
      return 1;
    }
  }
  return 0;
}

int TableKeyPress(UiTable* table, int key) {
  // Keys can arrive before a new window's first draw (typed ahead, or in the pass that opened
  // it): they act on the selection the first draw would show, not on an unrepaired one.
  RepairSelection(table);
  if (IsSelectableCell(table, table->selected_x, table->selected_y) &&
      UI_WidgetKey(CellAt(table, table->selected_x, table->selected_y), key)) {
    return 1;
  }
  switch (key) {
    case KC_TAB:
      return TabKey(table);
    case KC_LEFTARROW:
      return SideKey(table, -1);
    case KC_RIGHTARROW:
      return SideKey(table, 1);
    case KC_UPARROW:
      return VerticalKey(table, -1);
    case KC_DOWNARROW:
      return VerticalKey(table, 1);
    default:
      return 0;
  }
}

void TableMousePress(UiTable* table, int x, int y, int button) {
  for (int i = 0; i < CellCount(table); ++i) {
    UiWidget* cell = table->widgets[i];
    if (!IsReal(cell) || x < cell->x || x >= cell->x + cell->w || y < cell->y ||
        y >= cell->y + cell->h) {
      continue;
    }
    if (IsSelectableIndex(table, i)) {
      SelectIndex(table, i);
    }
    UI_WidgetClick(cell, x, y, button);
    return;
  }
}

void TableFocusChanged(UiTable* table, int focused) {
  UiWidget* cell = CellAt(table, table->selected_x, table->selected_y);
  if (IsReal(cell)) {
    UI_WidgetFocus(cell, focused);
  }
}

void FreeCells(UiTable* table, std::size_t first) {
  for (std::size_t i = first; i < table->widgets.size(); ++i) {
    if (IsReal(table->widgets[i])) {
      UI_WidgetFree(table->widgets[i]);
    }
  }
  table->widgets.resize(std::min(first, table->widgets.size()));
}

void TableDestroy(UiTable* table) {
  FreeCells(table, 0);
}

UiWidget* NewColumnStrut(UiTable* table) {
  UiWidget* strut = UI_NewStrut(0, 0);
  strut->parent = table;
  return strut;
}

}  // namespace

constexpr UiWidgetClass ui_table_class = UI_WidgetClass({
    .selectable = UI_Slot<TableSelectable>,
    .measure = UI_Slot<TableMeasure>,
    .draw = UI_Slot<TableDraw>,
    .key_press = UI_Slot<TableKeyPress>,
    .destroy = UI_Slot<TableDestroy>,
    .mouse_press = UI_Slot<TableMousePress>,
    .layout = UI_Slot<TableLayout>,
    .focus_changed = UI_Slot<TableFocusChanged>,
});

UiTable* UI_TableNew(int columns) {
  UiTable* table = UI_AllocWidget<UiTable>();
  UI_TableInit(table, columns);
  return table;
}

void UI_TableInit(UiTable* table, int columns) {
  UI_WidgetInit(table, &ui_table_class);
  table->columns = std::max(columns, 1);
  table->widgets.clear();
  table->selected_x = 0;
  table->selected_y = 0;
  for (int c = 0; c < table->columns; ++c) {
    Append(&table->widgets, NewColumnStrut(table));
  }
}

void UI_TableAdd(UiTable* table, UiWidget* cell) {
  if (cell == UI_CELL_ROW_END) {
    CompleteRow(table);
  } else if (IsReal(cell) && UI_IsSeparator(cell)) {
    AddSeparator(table, cell);
  } else if (cell == nullptr || cell == UI_CELL_EMPTY) {
    Append(&table->widgets, nullptr);
  } else {
    if (!IsSpanMarker(cell)) {
      cell->parent = table;
    }
    Append(&table->widgets, cell);
  }
}

void UI_TableClear(UiTable* table) {
  FreeCells(table, static_cast<std::size_t>(table->columns));
}

void UI_TableSetColumns(UiTable* table, int columns) {
  const int old_columns = table->columns;
  const int new_columns = std::max(columns, 1);
  std::vector<UiWidget*> cells;
  const int count = CellCount(table);
  for (int i = 0; i < count; ++i) {
    const int column = i % old_columns;
    UiWidget* cell = table->widgets[i];
    if (column < new_columns) {
      Append(&cells, cell);
    } else if (IsReal(cell)) {
      UI_WidgetFree(cell);
    }
    // Existing widgets extend over the new columns; an incomplete last row is left as it is.
    if (column == old_columns - 1) {
      for (int k = old_columns; k < new_columns; ++k) {
        Append(&cells, i < old_columns ? NewColumnStrut(table) : UI_CELL_SPAN_RIGHT);
      }
    }
  }
  table->widgets = std::move(cells);
  table->columns = new_columns;
}

int UI_TableSelect(UiTable* table, UiWidget* widget) {
  for (int i = 0; i < CellCount(table); ++i) {
    UiWidget* cell = table->widgets[i];
    if (!IsReal(cell)) {
      continue;
    }
    // The nested table's own selection is set first, so that the focus given with the outer
    // selection reaches the widget.
    if (cell == widget ||
        (UI_IsTable(cell) && UI_TableSelect(static_cast<UiTable*>(cell), widget))) {
      SelectIndex(table, i);
      return 1;
    }
  }
  return 0;
}

UiWidget* UI_TableSelected(UiTable* table) {
  UiWidget* cell = CellAt(table, table->selected_x, table->selected_y);
  if (!IsReal(cell)) {
    return nullptr;
  }
  if (UI_IsTable(cell)) {
    return UI_TableSelected(static_cast<UiTable*>(cell));
  }
  return cell;
}

int UI_TableScroll(UiTable* table, int lines) {
  if (lines == 0) {
    return 0;
  }
  // A copy: moving the selection runs focus handlers.
  const std::vector<unsigned> heights = ComputeSizes(table).heights;
  const int rows = RowCount(table);
  const int step = lines > 0 ? 1 : -1;
  const unsigned wanted = static_cast<unsigned>(std::abs(lines));
  unsigned travelled = 0;
  int moved = 0;
  for (int r = table->selected_y; r >= 0 && r < rows;) {
    travelled += heights[r];
    r += step;
    if (r < 0 || r >= rows) {
      break;
    }
    int column = NearestSelectableColumn(table, r, table->selected_x);
    if (column >= 0) {
      SelectCell(table, column, r);
      moved = 1;
      if (travelled >= wanted) {
        break;
      }
    }
  }
  return moved;
}

int UI_IsTable(const UiWidget* widget) {
  return widget != nullptr && widget->widget_class == &ui_table_class;
}

int UI_TableRows(const UiTable* table) {
  return RowCount(table);
}

void UI_TableSizes(UiTable* table,
                   std::vector<unsigned>* column_widths,
                   std::vector<unsigned>* row_heights) {
  const Sizes& sizes = ComputeSizes(table);
  if (column_widths != nullptr) {
    *column_widths = sizes.widths;
  }
  if (row_heights != nullptr) {
    *row_heights = sizes.heights;
  }
}

namespace ui_detail {

LayoutPass::LayoutPass() {
  if (Layout().depth++ == 0) {
    Layout().pass = ++Layout().last_pass;
  }
}

LayoutPass::~LayoutPass() {
  if (--Layout().depth == 0) {
    Layout().pass = 0;
  }
}

void TableAddList(UiTable* table, std::initializer_list<UiWidget*> cells) {
  for (UiWidget* cell : cells) {
    if (cell == nullptr) {
      return;
    }
    UI_TableAdd(table, cell);
  }
}

int CountCells(std::initializer_list<UiWidget*> cells) {
  int count = 0;
  for (const UiWidget* cell : cells) {
    if (cell == nullptr) {
      break;
    }
    ++count;
  }
  return count;
}

void TableColumnWidths(UiTable* table, std::initializer_list<int> widths) {
  int column = 0;
  for (int width : widths) {
    if (column >= table->columns || column >= CellCount(table)) {
      break;
    }
    // The first row holds the column struts from UI_TableInit on.
    static_cast<UiStrut*>(table->widgets[column])->width = width;
    ++column;
  }
}

}  // namespace ui_detail
