import quendrel from 'quendrel/eleventy';

// QUENDREL_PLAIN=1 builds the same site without the plugin, for the native filter to compare.
export default function (eleventyConfig) {
    if (process.env.QUENDREL_PLAIN !== '1')
        eleventyConfig.addPlugin(quendrel);
}
