// "Save to the phone" in the browser: the saved photo is offered as a download, the browser's
// way of putting a file where the player keeps pictures.
#include <emscripten.h>

#include <string>

namespace {

EM_JS(int, atelier_offer_download, (const char* path), {
    var p = UTF8ToString(path);
    try {
        var data = FS.readFile(p);
        var type = /\.png$/i.test(p) ? 'image/png' : 'image/jpeg';
        var url = URL.createObjectURL(new Blob([data], {type: type}));
        var a = document.createElement('a');
        a.href = url;
        a.download = p.split('/').pop();
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        window.atelierDownloads = (window.atelierDownloads || []).concat([a.download]);
        return 1;
    } catch (e) {
        err('cannot offer ' + p + ' for download: ' + e);
        return 0;
    }
});

}  // namespace

namespace eng::web {

bool OfferDownload(const std::string& path) { return atelier_offer_download(path.c_str()) != 0; }

}  // namespace eng::web
