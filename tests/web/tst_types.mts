// The package's declarations as a TypeScript site build uses them: strict, through its exports.
import { buildAnchor, checkAddress, protectPage, type AddressVerdict } from 'quendrel';
import quendrel from 'quendrel/eleventy';

const verdict: AddressVerdict = checkAddress('kim@example.org', true);
const valid: boolean = verdict.valid;
const message: string = checkAddress('kim@example.org').message;
const anchor: string = buildAnchor('kim@example.org', false);
const page: { html: string; links: number } = protectPage('<p><a href="mailto:kim@example.org">x</a>');
const bytes = protectPage(new Uint8Array([0x3c]));
const html: Uint8Array | undefined = bytes?.html;
// @ts-expect-error A page given as bytes may be refused, so its result may be null.
const unchecked: Uint8Array = protectPage(new Uint8Array([0x3c])).html;
// @ts-expect-error The address is text.
checkAddress(42);
quendrel({ addTransform: (name: string, transform: (content: string, path?: string) => string) => {} });

export { anchor, html, message, page, unchecked, valid };
