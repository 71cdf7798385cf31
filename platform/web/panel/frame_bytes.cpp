// Each part of a frame written and read by one walk over it, so that the
// writer and the reader cannot differ: the plain parts byte for byte, each
// list as its length and its items.
#include "frame_bytes.h"

#include <cstring>
#include <type_traits>

// Values are copied as raw memory, which C++ allows only for trivially copyable types; a member
// such as a vector or string added to one of these would stop the build here.
static_assert(std::is_trivially_copyable_v<Gl11Call> && std::is_trivially_copyable_v<Gl11Vertex> &&
              std::is_trivially_copyable_v<Gl11State::Drawing>);

namespace {

struct Writer {
    std::vector<unsigned char>& out;
    // The shared walk sets this on a size mismatch, so the writer needs the member too.
    bool ok = true;
    template <typename T>
    void plain(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
        out.insert(out.end(), p, p + sizeof(T));
    }
    template <typename T>
    void list(std::vector<T>& items)
    {
        unsigned n = unsigned(items.size());
        plain(n);
        for (T& item : items)
            plain(item);
    }
};

struct Reader {
    const unsigned char* at;
    const unsigned char* end;
    // Once false it stays false: later reads may still go on, but the result is refused at the
    // end.
    bool ok = true;
    template <typename T>
    void plain(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (size_t(end - at) < sizeof(T)) {
            ok = false;
            return;
        }
        // Items are packed without padding, so the source may be misaligned for T; memcpy copes
        // with that where a cast pointer would not.
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
    }
    template <typename T>
    void list(std::vector<T>& items)
    {
        unsigned n = 0;
        plain(n);
        // Checked before resizing, so a corrupt length cannot ask for huge memory. Dividing avoids
        // overflow: with 40 bytes left and 12-byte items, 3 fit and a length of 4 is refused.
        if (!ok || n > size_t(end - at) / sizeof(T)) {
            ok = false;
            return;
        }
        items.resize(n);
        for (T& item : items)
            plain(item);
    }
};

// The order here is the byte layout. A field added to the state must be added here too, or it is
// not carried over.
template <typename Io>
void walk(Io& io, Gl11State& s)
{
    io.plain(s.modelview);
    io.plain(s.projection);
    io.plain(s.modelviewTop);
    io.plain(s.projectionTop);
    io.plain(s.projectionMode);
    io.plain(s.colour);
    io.plain(s.normal);
    io.plain(s.lighting);
    io.plain(s.light0);
    io.plain(s.colourMaterial);
    io.plain(s.materialAmbient);
    io.plain(s.materialDiffuse);
    io.plain(s.modelAmbient);
    io.plain(s.lightDiffuse);
    io.plain(s.lightPosition);
    io.plain(s.clipPlane);
    io.plain(s.clipEquation);
    io.plain(s.drawing);
    io.plain(s.inBegin);
    io.list(s.quad);
    io.list(s.batch);
    io.plain(s.batchClipped);
    io.plain(s.pendingClear);
    io.plain(s.error);
}

template <typename Io>
void walk(Io& io, Gl11Frame& f)
{
    // What the layout rests on, the state's size standing for its fields'.
    unsigned sizes[4] = {unsigned(sizeof(Gl11State)), unsigned(sizeof(Gl11State::Drawing)), unsigned(sizeof(Gl11Call)),
                         unsigned(sizeof(Gl11Vertex))};
    // Copied first because a reader overwrites sizes with what the bytes say; for a writer the two
    // stay equal.
    const unsigned expected[4] = {sizes[0], sizes[1], sizes[2], sizes[3]};
    io.plain(sizes);
    if (std::memcmp(sizes, expected, sizeof sizes) != 0) {
        io.ok = false;
        return;
    }
    walk(io, f.start);
    io.list(f.calls);
    io.list(f.heldBack);
    io.list(f.triangles);
}

}  // namespace

std::vector<unsigned char> frameBytes(const Gl11Frame& frame)
{
    std::vector<unsigned char> out;
    Writer w{out};
    // The cast lets one walk serve both directions; Writer only reads through the reference.
    walk(w, const_cast<Gl11Frame&>(frame));
    return out;
}

bool frameFromBytes(const unsigned char* bytes, std::size_t size, Gl11Frame& frame)
{
    Gl11Frame read;
    Reader r{bytes, bytes + size};
    walk(r, read);
    // Leftover bytes are refused as well as missing ones, and the frame is replaced only after
    // both checks.
    if (!r.ok || r.at != r.end)
        return false;
    frame = std::move(read);
    return true;
}
