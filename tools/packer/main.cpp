// pebble-pack <content folder> <output folder> [services URL]
// Packs the game's sources into the program's package (replies + manifest).

#include <cstdio>
#include <optional>
#include <string>

#include "packer/ContentPacker.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: pebble-pack <content folder> <output folder> [services URL]\n");
        return 2;
    }
    std::optional<std::string> services;
    if (argc == 4) services = argv[3];
    packer::ContentPacker packer(services, std::nullopt);
    if (!packer.read(argv[1]) || !packer.write(argv[2])) return 1;
    std::printf("packed %zu replies into %s\n", packer.get_replies().size(), argv[2]);
    return 0;
}
