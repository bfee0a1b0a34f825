#include "platform/sdl/SdlX11Present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct SdlX11Present::Connection {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window drawable = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // An image header over the surface's own pixels, made again when SDL makes a new surface (a
    // resize); Xlib never owns those pixels.
    XImage* image = nullptr;
    const SDL_Surface* imageOf = nullptr;
    void* imagePixels = nullptr;

    ~Connection() {
        ForgetImage();
        if (gc) XFreeGC(display, gc);
    }

    void ForgetImage() {
        if (!image) return;
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        imageOf = nullptr;
    }

    // The image over this surface, or nothing when its pixels are not laid out as the window's.
    XImage* ImageFor(SDL_Surface& surface) {
        if (image && imageOf == &surface && imagePixels == surface.pixels && image->width == surface.w &&
            image->height == surface.h && image->bytes_per_line == surface.pitch)
            return image;
        ForgetImage();
        const SDL_PixelFormat& format = *surface.format;
        image =
            XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, static_cast<char*>(surface.pixels),
                         static_cast<unsigned>(surface.w), static_cast<unsigned>(surface.h), 32, surface.pitch);
        if (!image) return nullptr;
        // The surface is in this machine's byte order; Xlib turns it to the server's if they differ.
        image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
        if (image->bits_per_pixel != format.BitsPerPixel || image->red_mask != format.Rmask ||
            image->green_mask != format.Gmask || image->blue_mask != format.Bmask) {
            ForgetImage();
            return nullptr;
        }
        imageOf = &surface;
        imagePixels = surface.pixels;
        return image;
    }
};

std::unique_ptr<SdlX11Present> SdlX11Present::Open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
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
    XImage* image = surface ? x.ImageFor(*surface) : nullptr;
    if (!image) return false;
    for (const SDL_Rect& rect : rects) {
        SDL_Rect shown;
        const SDL_Rect whole{0, 0, surface->w, surface->h};
        if (!SDL_IntersectRect(&rect, &whole, &shown)) continue;
        XPutImage(x.display, x.drawable, x.gc, image, shown.x, shown.y, shown.x, shown.y,
                  static_cast<unsigned>(shown.w), static_cast<unsigned>(shown.h));
    }
    if (++unsynced_ >= kFramesPerSync) {
        XSync(x.display, False);
        unsynced_ = 0;
    } else {
        XFlush(x.display);
    }
    return true;
}
