// The usage speaks the user's language, which the locale of Node's own environment names:
// Emscripten's C environment starts from defaults of its own.
Module['preRun'] = [function () {
    for (const name of ['LC_ALL', 'LC_MESSAGES', 'LANG', 'LANGUAGE']) {
        if (process.env[name] !== undefined)
            ENV[name] = process.env[name];
    }
}];
