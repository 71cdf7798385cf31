// Linked into every executable of the sanitizer build only. The GL driver
// and SDL unload libraries (Mesa's rasteriser, LLVM) as the process ends,
// before LeakSanitizer looks; what those libraries never freed would then be
// reported from "<unknown module>", past any suppression by library name.
// The executable's own dlclose comes first for every library, so here it
// keeps them all loaded.
extern "C" int dlclose(void*)
{
    return 0;
}
