// The core's check, anchor and page filter for Node. The module is compiled once, on import.
import { bindCore } from './corebinding.mjs';
import createQuendrelCore from './quendrel-core.js';

const core = bindCore(await createQuendrelCore());

export const checkAddress = (address, resultShown = false) => core.checkAddress(address, resultShown);
export const buildAnchor = (address, addressAsText = true) => core.buildAnchor(address, addressAsText);
export const protectPage = (html) => core.protectPage(html);
