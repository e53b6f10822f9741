/** The check's verdict on an address and the message a window shows for it. */
export interface AddressVerdict {
    /** Whether the address may be encoded. */
    valid: boolean;
    /** One of the four German messages, or empty for a valid address while a result shows. */
    message: string;
}

/** A page with its mailto links protected, and how many links there were. */
export interface ProtectedPage<Html> {
    html: Html;
    links: number;
}

/**
 * Checks an address as Quendrel's window does. Each character counts as its ISO-8859-1 byte;
 * one beyond it counts as '?'.
 */
export function checkAddress(address: string, resultShown?: boolean): AddressVerdict;

/**
 * The anchor for an address, every character a decimal character reference; the link text is
 * the encoded address, or LINK-TEXT when addressAsText is false. The address is not checked.
 */
export function buildAnchor(address: string, addressAsText?: boolean): string;

/**
 * Protects every mailto link of a page, exactly as `quendrel-encode --html` does. A page given
 * as bytes comes back as bytes, or null when it is not UTF-8.
 */
export function protectPage(html: string): ProtectedPage<string>;
export function protectPage(html: Uint8Array): ProtectedPage<Uint8Array> | null;
