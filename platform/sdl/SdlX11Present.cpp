#include "platform/sdl/SdlX11Present.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

bool attachRefused = false;

int NoteAttachRefused(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

} // namespace

struct SdlX11Present::Connection {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window drawable = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // A shared-memory image the size of the window's surface, made again when SDL makes a new
    // surface (a resize).
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool refused = false; // no image could be made: SDL shows the frames from then on

    ~Connection() {
        ForgetImage();
        if (gc) XFreeGC(display, gc);
    }

    void ForgetImage() {
        if (!image) return;
        // The server may still be reading the segment.
        XSync(display, False);
        XShmDetach(display, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        image = nullptr;
    }

    // The shared image for a surface of this size and format, or nothing when the server will
    // not attach one or its pixels are not laid out as the surface's.
    XImage* ImageFor(const SDL_Surface& surface) {
        if (image && image->width == surface.w && image->height == surface.h) return image;
        ForgetImage();
        image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                static_cast<unsigned>(surface.w), static_cast<unsigned>(surface.h));
        if (!image) return nullptr;
        const SDL_PixelFormat& format = *surface.format;
        const int hostOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
        const bool sameLayout = image->bits_per_pixel == format.BitsPerPixel && image->byte_order == hostOrder &&
                                image->red_mask == format.Rmask && image->green_mask == format.Gmask &&
                                image->blue_mask == format.Bmask;
        segment.shmid = sameLayout ? shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height,
                                            IPC_CREAT | 0600)
                                   : -1;
        void* memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (memory == reinterpret_cast<void*>(-1)) {
            if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
            XDestroyImage(image);
            image = nullptr;
            return nullptr;
        }
        segment.shmaddr = image->data = static_cast<char*>(memory);
        segment.readOnly = True;
        // A server on another machine may offer the extension and still fail to attach: that
        // arrives as an error, which is caught here rather than ending the game.
        XSync(display, False);
        attachRefused = false;
        int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteAttachRefused);
        XShmAttach(display, &segment);
        XSync(display, False);
        XSetErrorHandler(previous);
        // Marked for removal now, so the segment goes with the last process that holds it, however
        // the game ends.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (attachRefused) {
            XDestroyImage(image);
            shmdt(memory);
            image = nullptr;
        }
        return image;
    }
};

std::unique_ptr<SdlX11Present> SdlX11Present::Open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (!XShmQueryExtension(info.info.x11.display)) return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->window = window;
    connection->display = info.info.x11.display;
    connection->drawable = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection->display, connection->drawable, &attributes)) return nullptr;
    connection->visual = attributes.visual;
    connection->depth = attributes.depth;
    connection->gc = XCreateGC(connection->display, connection->drawable, 0, nullptr);
    if (!connection->gc) return nullptr;
    return std::unique_ptr<SdlX11Present>(new SdlX11Present(std::move(connection)));
}

SdlX11Present::SdlX11Present(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

SdlX11Present::~SdlX11Present() = default;

bool SdlX11Present::Show(const std::vector<SDL_Rect>& rects) {
    Connection& x = *connection_;
    SDL_Surface* surface = SDL_GetWindowSurface(x.window);
    XImage* image = surface && !x.refused ? x.ImageFor(*surface) : nullptr;
    if (!image) {
        x.refused = true;
        return false;
    }
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    const int pixelBytes = surface->format->BytesPerPixel;
    for (const SDL_Rect& rect : rects) {
        SDL_Rect shown;
        if (!SDL_IntersectRect(&rect, &whole, &shown)) continue;
        // The server may still be reading an earlier frame's rects from the segment: it then
        // shows these newer pixels there, which the rects sent after it show anyway.
        for (int y = shown.y; y < shown.y + shown.h; ++y)
            std::memcpy(image->data + y * image->bytes_per_line + shown.x * pixelBytes,
                        static_cast<const char*>(surface->pixels) + y * surface->pitch + shown.x * pixelBytes,
                        static_cast<size_t>(shown.w * pixelBytes));
        XShmPutImage(x.display, x.drawable, x.gc, image, shown.x, shown.y, shown.x, shown.y,
                     static_cast<unsigned>(shown.w), static_cast<unsigned>(shown.h), False);
    }
    if (++unsynced_ >= kFramesPerSync) {
        XSync(x.display, False);
        unsynced_ = 0;
    } else {
        XFlush(x.display);
    }
    return true;
}
