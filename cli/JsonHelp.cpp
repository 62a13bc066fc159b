// zxft help json: the shapes --json prints. Each key here is one the
// commands write (cli/CmdLs.cpp, cli/CmdDrives.cpp, cli/CmdLayout.cpp); the
// command-line test compares the keys of their real output with this text.
#include "cli/Json.h"

namespace zxft::cli {

std::string JsonHelp() {
    return "JSON output (--json)\n\n"
           "One JSON object on stdout, in UTF-8. Names from the medium are shown in the\n"
           "ZX character set (0x60 a pound sign, 0x7F a copyright sign, 0x80-0x8F the\n"
           "block graphics, ? for control codes and the rest of the upper half), and no\n"
           "string but a path ends in spaces. Numbers are JSON numbers, sizes in KB where\n"
           "the key ends in KB; keys keep these names, and new keys may be added at the\n"
           "end of an object.\n\n"
           "zxft ls TARGET --json\n"
           "  {\"zonaris\":[{\"letter\":\"A\", \"sizeKB\":N, \"startCylinder\":N,\n"
           "               \"catSectors\":N, \"sizeSectors\":N}, ...],\n"
           "   \"usedBytes\":N|null, \"volumeBytes\":N|null}\n"
           "  one object per entry of the zonari table, unused ones included; the bytes\n"
           "  the volume uses (table, catalogues, files) of the bytes the medium holds,\n"
           "  null when a damaged zonari keeps them from being told.\n\n"
           "zxft ls TARGET Z --json\n"
           "  {\"zonari\":\"Z\",\n"
           "   \"entries\":[{\"slot\":N, \"name\":\"...\", \"type\":N, \"length\":N,\n"
           "                \"param1\":N, \"param2\":N, \"fileStart\":N, \"fileSectors\":N,\n"
           "                \"registerAddress\":N}, ...],\n"
           "   \"usage\":{\"usedKB\":N, \"freeKB\":N, \"usedSectors\":N, \"freeSectors\":N}}\n\n"
           "zxft info TARGET --json\n"
           "  {\"source\":\"PATH\", \"drive\":true|false, \"medium\":\"...\",\n"
           "   \"format\":\"RAW\"|\"HDF\"|\"HDF256\", \"cylinders\":N, \"heads\":N,\n"
           "   \"sectorsPerTrack\":N, \"sectorCount\":N, \"description\":\"...\",\n"
           "   \"usedBytes\":N|null, \"volumeBytes\":N|null}\n"
           "  the last two only for a Zonari DoS medium, as ls gives them.\n\n"
           "zxft drives --json\n"
           "  {\"drives\":[{\"drive\":\"...\", \"answered\":true|false, \"bytes\":N,\n"
           "               \"removable\":true|false, \"product\":\"...\", \"line\":\"...\",\n"
           "               \"description\":\"...\", \"kind\":\"system\"|\"removable\"|\"fixed\",\n"
           "               \"transport\":\"usb\"|\"sata\"|\"nvme\"|...}, ...]}\n"
           "  kind \"system\": the running system is on it, and nothing writes it;\n"
           "  transport \"\" where the system does not say.\n\n"
           "zxft plan --json\n"
           "  {\"zonaris\":[{\"letter\":\"A\", \"cylinders\":N, \"entrySectors\":N,\n"
           "               \"sizeSectors\":N, \"line\":\"...\"}, ...],\n"
           "   \"capacityKB\":N, \"placeKB\":N, \"totalSizesKB\":N, \"freeKB\":N}\n"
           "  freeKB is negative when the plan does not fit.\n\n"
           "zxft guess TARGET --json\n"
           "  {\"guessed\":true|false, \"product\":N, \"status\":\"...\", \"cylinders\":N,\n"
           "   \"heads\":N, \"sectorsPerTrack\":N}\n";
}

}  // namespace zxft::cli
