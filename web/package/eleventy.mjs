// An Eleventy plugin: every page Eleventy writes as .html leaves with its mailto links protected.
import { protectPage } from './index.mjs';

export default function quendrel(eleventyConfig) {
    eleventyConfig.addTransform('quendrel', function (content, outputPath) {
        const path = this?.page?.outputPath ?? outputPath;
        if (typeof path !== 'string' || !path.endsWith('.html'))
            return content;
        return protectPage(content).html;
    });
}
