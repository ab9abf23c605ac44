// The asset baker.
//   atelier_baker tables --source ASSETS          catalogue tables into ASSETS/Data (when changed)
//   atelier_baker bake   --source ASSETS --out DIR [--threads N] [--stamp FILE]
//   atelier_baker sheet  --source ASSETS --out DIR --sheet FILE.png
// Errors name the file and the id and end with a non-zero exit code.
#include "tools/baker/Bake.hpp"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: atelier_baker tables|bake|sheet --source ASSETS [--out DIR] [--threads N] [--sheet PNG] [--stamp FILE]\n";
        return 2;
    }
    const std::string command = argv[1];
    tools::BakeOptions o;
    tools::fs::path sheet, stamp;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--source") o.source = v;
        else if (k == "--out") o.out = v;
        else if (k == "--threads") o.threads = std::atoi(v.c_str());
        else if (k == "--sheet") sheet = v;
        else if (k == "--stamp") stamp = v;
        else {
            std::cerr << "atelier_baker: unknown option " << k << "\n";
            return 2;
        }
    }
    if (o.source.empty()) {
        std::cerr << "atelier_baker: --source is required\n";
        return 2;
    }
    int rc = 2;
    if (command == "tables") rc = tools::RunTables(o);
    else if (command == "bake" && !o.out.empty()) rc = tools::RunBake(o);
    else if (command == "sheet" && !o.out.empty() && !sheet.empty()) rc = tools::RunSheet(o, sheet);
    else std::cerr << "atelier_baker: unknown command or missing --out/--sheet\n";
    if (rc == 0 && !stamp.empty()) std::ofstream(stamp) << "ok\n";
    return rc;
}
