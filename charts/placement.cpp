#include "placement.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

QRect PlaceBeside(QRect& main, const QSize& size, const QRect& available, int minWidth) {
    constexpr int kGap = 8;
    const auto fits = [&](const QRect& r) {
        return r.left() >= available.left() && r.right() <= available.right();
    };
    QRect r(QPoint(main.right() + 1 + kGap, main.top()), size);
    const QRect left(QPoint(main.left() - kGap - size.width(), main.top()), size);
    if (!fits(r)) r = fits(left) ? left : QRect();
    if (r.isNull()) {
        // Neither side has room: the main window goes to its nearer edge, the window beside it.
        const bool toLeft = main.center().x() <= available.center().x();
        const int room = available.width() - main.width() - kGap;
        if (room >= (minWidth > 0 ? std::min(minWidth, size.width()) : size.width())) {
            main.moveLeft(toLeft ? available.left() : available.right() + 1 - main.width());
            const int width = std::min(size.width(), room);
            r = QRect(
                QPoint(toLeft ? main.right() + 1 + kGap : main.left() - kGap - width, main.top()),
                QSize(width, size.height()));
        } else {
            r = QRect(main.topLeft(), size);
        }
    }
    // Inside the screen whatever happened: a window too big for it starts at its corner.
    r.moveLeft(std::max(available.left(), std::min(r.left(), available.right() + 1 - r.width())));
    r.moveTop(std::max(available.top(), std::min(r.top(), available.bottom() + 1 - r.height())));
    return r;
}

bool RememberedPlaceStands(const QRect& frame, const QRect& mainFrame, const QRect& available) {
    return available.contains(frame) && !frame.intersects(mainFrame);
}

void PlaceShownWindowBeside(QWidget* window, QWidget* main, int minWidth) {
    PlaceWindowBeside(window, main, minWidth);
    // The frame is the window manager's, known a moment after the window is mapped.
    QTimer::singleShot(150, window, [window, main = QPointer<QWidget>(main), minWidth] {
        if (!main || !window->isVisible()) return;
        const QScreen* screen = main->screen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        if (!RememberedPlaceStands(window->frameGeometry(), main->frameGeometry(), available))
            PlaceWindowBeside(window, main, minWidth);
    });
}

void PlaceWindowBeside(QWidget* window, QWidget* main, int minWidth) {
    const QScreen* screen = main->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 4000, 4000);
    QSize extra = window->frameGeometry().size() - window->size();
    QPoint inset = window->geometry().topLeft() - window->frameGeometry().topLeft();
    if (extra.isEmpty()) {
        // A resizable window's frame may have a grip below that the fixed main window has
        // not: a few pixels more, so that no edge leaves the screen.
        constexpr int kGrip = 8;
        extra = main->frameGeometry().size() - main->size() + QSize(0, kGrip);
        inset = main->geometry().topLeft() - main->frameGeometry().topLeft();
    }
    const QSize frame = window->size() + extra;
    if (frame.width() > available.width() || frame.height() > available.height())
        window->resize(window->size().boundedTo(available.size() - extra));
    QRect mainFrame = main->frameGeometry();
    const QRect r = PlaceBeside(mainFrame, window->size() + extra, available,
                                minWidth > 0 ? minWidth + extra.width() : 0);
    // The main window first, when it had to make room.
    if (mainFrame != main->frameGeometry()) main->move(mainFrame.topLeft());
    // The window itself inside its frame: the frame's top-left is where it was placed.
    window->setGeometry(QRect(r.topLeft() + inset, r.size() - extra));
}
