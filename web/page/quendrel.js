// The window's behaviour on the page: every check, message and anchor comes from the core.
(async () => {
    const control = (id) => document.getElementById(id);
    const edEmail = control('edEmail');
    const btnEncode = control('btnEncode');
    const cbAddressInLink = control('cbAddressInLink');
    const msgLine = control('msgLine');
    const resultArea = control('resultArea');
    const memoResult = control('memoResult');
    const btnCopy = control('btnCopy');
    const copiedNotice = 'Ergebnis in die Zwischenablage kopiert.';
    const copyRefused = 'Die Zwischenablage ist nicht erreichbar; bitte mit Strg+C kopieren.';

    if (typeof WebAssembly !== 'object') {
        msgLine.textContent = 'Quendrel braucht WebAssembly, das dieser Browser nicht kann.';
        return;
    }
    const core = bindCore(await createQuendrelCore({ wasmBinary }));
    const placeholder = core.linkText();

    const setMessage = (text) => {
        if (msgLine.textContent !== text)
            msgLine.textContent = text;
    };
    const resultShown = () => !resultArea.hidden;
    const showResultArea = (show) => {
        resultArea.hidden = !show;
    };
    const memoResultChange = () => {
        btnCopy.disabled = memoResult.value === '';
    };
    const selectPlaceholder = () => {
        const start = memoResult.value.indexOf(placeholder);
        if (start >= 0)
            memoResult.setSelectionRange(start, start + placeholder.length);
    };
    const showAnchor = () => {
        memoResult.value = core.buildAnchor(edEmail.value, cbAddressInLink.checked);
        memoResult.setSelectionRange(0, 0);
        memoResultChange();
        if (!cbAddressInLink.checked)
            selectPlaceholder();
    };
    const checkAddress = () => {
        const verdict = core.checkAddress(edEmail.value, resultShown());
        setMessage(verdict.message);
        return verdict.valid;
    };
    const refreshState = () => {
        const valid = checkAddress();
        if (valid && resultShown())
            showAnchor();
        else if (!valid)
            showResultArea(false);
        btnEncode.disabled = !valid;
    };
    const btnEncodeClick = () => {
        if (btnEncode.disabled)
            return;
        showResultArea(true);
        setMessage('');
        showAnchor();
        btnCopy.focus();
    };
    // The whole text as plain text; where the page is no secure context, as from some hosts,
    // the browser's own copy of the selection.
    const copyText = async (text) => {
        if (window.isSecureContext && navigator.clipboard) {
            try {
                await navigator.clipboard.writeText(text);
                return true;
            } catch {
                // Refused, for example without the user's permission: the old way may still work.
            }
        }
        memoResult.focus();
        memoResult.select();
        const copied = document.execCommand('copy');
        btnCopy.focus();
        return copied;
    };
    const btnCopyClick = async () => {
        memoResult.setSelectionRange(0, memoResult.value.length);
        const copied = await copyText(memoResult.value);
        memoResult.setSelectionRange(0, memoResult.value.length);
        setMessage(copied ? copiedNotice : copyRefused);
    };

    edEmail.addEventListener('input', refreshState);
    cbAddressInLink.addEventListener('change', refreshState);
    cbAddressInLink.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
            event.preventDefault();
            btnEncodeClick();
        }
    });
    control('formMain').addEventListener('submit', (event) => {
        event.preventDefault();
        btnEncodeClick();
    });
    memoResult.addEventListener('input', () => {
        memoResultChange();
        if (msgLine.textContent === copiedNotice)
            setMessage('');
    });
    btnCopy.addEventListener('click', btnCopyClick);

    // The first show: the result cleared, the check run, and then the opening message.
    memoResult.value = '';
    refreshState();
    setMessage(core.openingMessage());
    control('tool').disabled = false;
    edEmail.focus();
})();
