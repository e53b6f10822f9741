// The core's functions over an instantiated Emscripten module. Every call copies its input
// into the module's memory once and its output out once: bytes, never per-character strings.

const utf8 = new TextEncoder();
// A byte order mark at the start is part of the page and stays.
const fromUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

function bindCore(module) {
    // Making room may grow the memory, which replaces HEAPU8: it is read after the call.
    const input = (bytes) => {
        const start = module._quendrel_input(bytes.length);
        module.HEAPU8.set(bytes, start);
    };
    const output = () => {
        const start = module._quendrel_output();
        return module.HEAPU8.slice(start, start + module._quendrel_output_size());
    };
    // The window's field hands the core ISO-8859-1: one byte a UTF-16 unit, '?' beyond it.
    const latin1 = (text) => {
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) {
            const unit = text.charCodeAt(i);
            bytes[i] = unit < 0x100 ? unit : 0x3f;
        }
        return bytes;
    };
    const text = (call) => {
        call();
        return fromUtf8.decode(output());
    };
    return {
        checkAddress(address, resultShown = false) {
            input(latin1(String(address)));
            const valid = module._quendrel_check(resultShown ? 1 : 0) !== 0;
            return { valid, message: fromUtf8.decode(output()) };
        },
        buildAnchor(address, addressAsText = true) {
            input(latin1(String(address)));
            return text(() => module._quendrel_anchor(addressAsText ? 1 : 0));
        },
        openingMessage: () => text(() => module._quendrel_opening_message()),
        linkText: () => text(() => module._quendrel_link_text()),
        protectPage(html) {
            const bytes = typeof html === 'string' ? utf8.encode(html) : html;
            input(bytes);
            const links = module._quendrel_protect();
            if (links < 0)
                return null;
            const page = output();
            return { html: typeof html === 'string' ? fromUtf8.decode(page) : page, links };
        },
    };
}

export { bindCore };
