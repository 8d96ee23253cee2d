// pebble-pack <content folder> <output folder> [services URL]
// Packs the game's sources into the program's package (replies, pictures,
// sounds, fonts and the manifest). The services URL defaults to the one the
// packed configuration gives the program, so the reply names always match.

#include <cstdio>
#include <optional>
#include <string>

#include "packer/ContentPacker.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: pebble-pack <content folder> <output folder> [services URL]\n");
        return 2;
    }
    std::optional<std::string> services =
        argc == 4 ? std::optional<std::string>(argv[3]) : packer::ContentPacker::configValue(argv[1], "servicesURL");
    packer::ContentPacker packer(services, std::nullopt);
    if (!packer.read(argv[1]) || !packer.write(argv[2])) return 1;
    std::printf("packed %zu replies and %zu files into %s\n", packer.get_replies().size(), packer.get_files().size(),
                argv[2]);
    return 0;
}
