// SPDX-License-Identifier: GPL-3.0-or-later
// What the layer's services share among themselves. Never included outside platform/.
#pragma once
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string_view>
#include <vector>

class QMenuBar;

namespace tk::detail {

struct Event {
    int32_t code = 0;
    int32_t window = -1;
    int32_t control = -1;
    int32_t item = -1;
    int32_t type = 0;
};
void PostEvent(const Event& event);
void PostControlEvent(int windowId, int controlId, int32_t type);
// The work WaitEvent does before it blocks, so that deferred changes reach the toolkit once per
// event, in this order: the lists hand their rows, colours and scrolling to Qt first, so that
// the accessibility pass after them sees the rows the user will see.
enum class BeforeWait { FlushLists, AnnounceListMarks, Count };
// Each step is set by the service that owns it, once it has something to do.
void SetBeforeWaitHook(BeforeWait step, void (*hook)());
// Runs first in EndProcess, before anything is torn down.
void AddEndHook(void (*hook)());

QWidget* Window(int id);
// The area below the menu bar where a window's controls live.
QWidget* ClientArea(int windowId);
// Client area of the window opened last: where new controls go.
QWidget* CurrentClientArea();
int CurrentWindowId();
void AttachMenuBar(int windowId, QMenuBar* bar);

// The control is owned by its window and forgotten when the window closes.
void RegisterControl(int id, QWidget* widget);
QWidget* Control(int id);

QIcon PictureIcon(int id);
// The picture's first image: the one shown without a requested size.
QPixmap PicturePixmap(int id);
// Every image of the picture in file order (one for a bitmap); empty when it is not loaded.
std::vector<QPixmap> PictureImages(int id);

// The font of every control and of the status bar.
QFont DialogFont();
// The platform's standard tab stops: every eight average character widths.
qreal TabStopDistance(const QFont& font);

QString FromUtf8(std::string_view text);
QString FromWindows1252(std::string_view bytes);
// Backslashes become the platform's separator; the name is kept in the platform's encoding.
QString NativePath(std::string_view path);

}  // namespace tk::detail
