// SPDX-License-Identifier: GPL-3.0-or-later
#include "tk/list.h"

#include "core/detail.h"
#include "list/list_registry.h"
#include "list/list_view.h"
#include "tk/testing.h"

namespace tk {

using detail::FindList;

// Without a current client area the call does nothing, so no list exists under `id` afterwards. A
// negative width or height is taken as 0. The first column is added here with its title and width,
// and further ones come through ListAddColumn.
void AddList(int id, int x, int y, int width, int height, std::string_view column0Title,
             int column0Width) {
    QWidget* parent = detail::CurrentClientArea();
    if (parent == nullptr) return;
    auto* view = new detail::ListView(id, detail::CurrentWindowId(), parent);
    view->setGeometry(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
    view->AddColumn(detail::FromUtf8(column0Title), column0Width);
    // From here FindList answers for this id. The functions below look the list up anew on each
    // call and do nothing, or return an empty result, when it finds none.
    detail::RememberList(id, view);
    detail::RegisterControl(id, view);
    view->show();
}

void ListAddColumn(int id, std::string_view title, int width) {
    if (detail::ListView* view = FindList(id)) view->AddColumn(detail::FromUtf8(title), width);
}

void ListReserve(int id, std::size_t rows, std::size_t bytes) {
    if (detail::ListView* view = FindList(id)) view->Model().Reserve(rows, bytes);
}

void ListAddRowCells(int id, std::string_view column0, std::string_view column1) {
    // Rows are only ever appended; Qt hears of them in one batch when the list is flushed.
    if (detail::ListView* view = FindList(id)) view->Model().AddRow(column0, column1);
}

// Counts the rows in the store, so rows added since the last flush are included although Qt has
// not heard of them.
int ListRowCount(int id) {
    detail::ListView* view = FindList(id);
    return view != nullptr ? view->Model().Store().RowCount() : 0;
}

ListColumnBytes ListColumn(int id, int column) {
    if (detail::ListView* view = FindList(id)) return view->Model().Store().Column(column);
    return {};
}

std::string_view ListCell(int id, int row, int column) {
    if (detail::ListView* view = FindList(id)) return view->Model().Store().Cell(row, column);
    return {};
}

// The store takes the colours at once, while the model only widens its range of changed rows. Qt
// is told of that range at the next flush.
void ListSetRowColours(int id, int row, Colour text, Colour background) {
    if (detail::ListView* view = FindList(id)) view->Model().SetRowColours(row, text, background);
}

void ListSetAllRowsColours(int id, Colour text, Colour background) {
    if (detail::ListView* view = FindList(id)) view->Model().SetAllRowsColours(text, background);
}

void ListBringIntoView(int id, int row) {
    if (detail::ListView* view = FindList(id)) view->BringIntoView(row);
}

}  // namespace tk

namespace tk::testing {

QTableView* List(int id) {
    detail::ListView* view = detail::FindList(id);
    // Flushed first, so that the table handed out already has the rows, colours and scrolling
    // asked for so far. An unknown id gives null.
    if (view != nullptr) view->Flush();
    return view;
}

}  // namespace tk::testing
